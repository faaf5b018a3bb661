#include "foundation/Strings.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace flurrin;

namespace {

struct SourceKey {
    QString file;
    int line;
    QString key;
};

// The text of one C++ string literal body, or none for an escape this check does not read.
std::optional<QString> unescape(QStringView body) {
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] != u'\\') {
            out += body[i];
            continue;
        }
        if (++i == body.size()) return std::nullopt;
        switch (body[i].unicode()) {
        case u'n':
            out += u'\n';
            break;
        case u'"':
        case u'\'':
        case u'\\':
            out += body[i];
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// The literal keys passed to L in `source`: L(u"…"), L(u"…", {…}), adjacent literals joined. A key with an
// escape the check cannot read comes back with a null text, so the caller reports it.
std::vector<std::pair<int, std::optional<QString>>> literalKeys(const QString& source) {
    static const QRegularExpression call(QStringLiteral(R"re(\bL\(\s*((?:u"(?:[^"\\\n]|\\.)*"\s*)+))re"));
    static const QRegularExpression piece(QStringLiteral(R"re(u"((?:[^"\\\n]|\\.)*)")re"));
    std::vector<std::pair<int, std::optional<QString>>> keys;
    for (auto m = call.globalMatch(source); m.hasNext();) {
        const auto found = m.next();
        std::optional<QString> key = QString();
        for (auto p = piece.globalMatch(found.captured(1)); p.hasNext() && key;) {
            const auto part = unescape(p.next().capturedView(1));
            key = part ? std::optional(*key + *part) : std::nullopt;
        }
        keys.emplace_back(int(source.left(found.capturedStart()).count(u'\n')) + 1, key);
    }
    return keys;
}

TEST(SourceKeys, TheScannerReadsTheCallConvention) {
    const QString source = QStringLiteral(uR"(
        auto a = L(u"Пауза");
        auto b = flurrin::L(u"Сніг сховався: %@", {reason});
        auto c = L(u"Вставте її: ⌘V.\nФайл \"тут\"");
        auto d = L(
            u"Довгий "
            u"ключ");
        auto e = URL(u"not a key"); auto f = L(variable); auto g = L(u"\x41");
    )");
    const auto keys = literalKeys(source);
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0], std::pair(2, std::optional(QStringLiteral(u"Пауза"))));
    EXPECT_EQ(keys[1], std::pair(3, std::optional(QStringLiteral(u"Сніг сховався: %@"))));
    EXPECT_EQ(keys[2], std::pair(4, std::optional(QStringLiteral(u"Вставте її: ⌘V.\nФайл \"тут\""))));
    EXPECT_EQ(keys[3], std::pair(5, std::optional(QStringLiteral(u"Довгий ключ"))));
    EXPECT_EQ(keys[4], std::pair(8, std::optional<QString>()));
}

TEST(SourceKeys, EveryLiteralKeyPassedToLIsInTheTable) {
    const QString root = QStringLiteral(FLURRIN_SOURCE_DIR "/src");
    const QString own = root + QStringLiteral("/foundation/");
    int files = 0;
    std::vector<SourceKey> missing;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.startsWith(own)) continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        for (const auto& [line, key] : literalKeys(QString::fromUtf8(file.readAll()))) {
            const std::u16string_view k =
                key ? std::u16string_view(reinterpret_cast<const char16_t*>(key->utf16()),
                                          std::size_t(key->size()))
                    : std::u16string_view();
            if (!key || !strings::table().contains(k))
                missing.push_back(
                    {path.mid(root.size() + 1), line, key.value_or(QStringLiteral("<escape>"))});
        }
    }
    EXPECT_GT(files, 0) << "no sources under " << root.toStdString();
    for (const SourceKey& m : missing)
        ADD_FAILURE() << m.file.toStdString() << ":" << m.line << ": L(u\"" << m.key.toStdString()
                      << "\") is not in the interface text table";
}

} // namespace
