#include "services/update/UpdateArchive.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>
#include <archive.h>
#include <archive_entry.h>
#include <memory>

namespace flurrin {
namespace {

struct ReaderFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterFree {
    void operator()(archive* a) const { archive_write_free(a); }
};

// The components of a relative entry name without "." pieces, or nothing when the name is absolute
// or climbs with "..".
std::optional<QByteArrayList> relativeParts(const QByteArray& name) {
    if (name.startsWith('/')) return std::nullopt;
    QByteArrayList parts;
    for (const QByteArray& part : name.split('/')) {
        if (part.isEmpty() || part == ".") continue;
        if (part == "..") return std::nullopt;
        parts.append(part);
    }
    return parts;
}

// True when the link at `entry` (components from the archive's root) with the relative `target`
// resolves inside the folder `top`.
bool linkStaysInside(const QByteArrayList& entry, const QByteArray& target, const QByteArray& top) {
    if (target.isEmpty() || target.startsWith('/')) return false;
    QByteArrayList resolved = entry.mid(0, entry.size() - 1);
    for (const QByteArray& part : target.split('/')) {
        if (part.isEmpty() || part == ".") continue;
        if (part == "..") {
            if (resolved.isEmpty()) return false;
            resolved.removeLast();
        } else {
            resolved.append(part);
        }
        // Leaving the folder even for a moment reaches outside it through the parent.
        if (resolved.isEmpty() || resolved.first() != top) return false;
    }
    return resolved.size() >= 1 && resolved.first() == top;
}

QString lastError(archive* a) {
    const char* text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown archive error");
}

bool copyData(archive* in, archive* out, QString& problem) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int r = archive_read_data_block(in, &block, &size, &offset);
        if (r == ARCHIVE_EOF) return true;
        if (r != ARCHIVE_OK) {
            problem = lastError(in);
            return false;
        }
        if (archive_write_data_block(out, block, size, offset) != ARCHIVE_OK) {
            problem = lastError(out);
            return false;
        }
    }
}

// Why `entry` may not be unpacked, or the empty text when it may.
QString refusal(archive_entry* entry, const std::optional<QByteArrayList>& parts, const QByteArray& top) {
    const QString name = QString::fromLocal8Bit(archive_entry_pathname(entry));
    if (!parts) return QStringLiteral("absolute or climbing entry ") + name;
    if (parts->first() != top)
        return QStringLiteral("entry outside %1: %2").arg(QString::fromLocal8Bit(top), name);
    if (archive_entry_hardlink(entry)) return QStringLiteral("hard link ") + name;
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR:
        return {};
    case AE_IFLNK:
        if (linkStaysInside(*parts, archive_entry_symlink(entry), top)) return {};
        return QStringLiteral("link leaving the folder ") + name;
    default:
        return QStringLiteral("special file ") + name;
    }
}

} // namespace

bool unpackUpdateArchive(const QString& archivePath, const QString& destination, const QString& topName,
                         QString& problem) {
    // Resolved, so that the symbolic-link check below sees no link among the folders above.
    const QString root = QFileInfo(destination).canonicalFilePath();
    if (root.isEmpty()) {
        problem = QStringLiteral("no folder to unpack into");
        return false;
    }
    const QByteArray rootBytes = QFile::encodeName(root);
    const QByteArray top = QFile::encodeName(topName);

    const std::unique_ptr<archive, ReaderFree> in(archive_read_new());
    const std::unique_ptr<archive, WriterFree> out(archive_write_disk_new());
    archive_read_support_filter_gzip(in.get());
    archive_read_support_format_tar(in.get());
    // Entry names are checked and made absolute below, so libarchive's refusal of absolute names
    // cannot apply; its refusals of ".." and of writing through links stay as a second guard.
    archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                  ARCHIVE_EXTRACT_SECURE_SYMLINKS);
    if (archive_read_open_filename(in.get(), QFile::encodeName(archivePath).constData(), 64 * 1024) !=
        ARCHIVE_OK) {
        problem = lastError(in.get());
        return false;
    }

    bool unpackedAny = false;
    for (;;) {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(in.get(), &entry);
        if (r == ARCHIVE_EOF) break;
        if (r < ARCHIVE_WARN) {
            problem = lastError(in.get());
            return false;
        }
        const auto parts = relativeParts(archive_entry_pathname(entry));
        if (parts && parts->isEmpty()) continue; // the archive's "./"
        if (const QString why = refusal(entry, parts, top); !why.isEmpty()) {
            problem = why;
            return false;
        }
        archive_entry_copy_pathname(entry, (rootBytes + '/' + parts->join('/')).constData());
        if (archive_write_header(out.get(), entry) < ARCHIVE_WARN) {
            problem = lastError(out.get());
            return false;
        }
        if (archive_entry_size(entry) > 0 && !copyData(in.get(), out.get(), problem)) return false;
        if (archive_write_finish_entry(out.get()) != ARCHIVE_OK) {
            problem = lastError(out.get());
            return false;
        }
        unpackedAny = true;
    }
    if (archive_write_close(out.get()) != ARCHIVE_OK) {
        problem = lastError(out.get());
        return false;
    }
    if (!unpackedAny) {
        problem = QStringLiteral("the archive is empty");
        return false;
    }
    return true;
}

} // namespace flurrin
