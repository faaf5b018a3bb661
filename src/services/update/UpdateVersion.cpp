#include "services/update/UpdateVersion.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <vector>

namespace flurrin {
namespace {

// An optional sign and decimal digits, the whole piece; anything else (a letter, an overflow) is 0.
long long pieceValue(const QString& piece) {
    const QByteArray text = piece.toLatin1();
    const char* first = text.constData();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    long long value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last && first != last ? value : 0;
}

std::vector<long long> pieces(const QString& version) {
    std::vector<long long> out;
    for (const QString& piece : version.split(u'.', Qt::SkipEmptyParts))
        out.push_back(pieceValue(piece));
    return out;
}

} // namespace

int compareVersions(const QString& a, const QString& b) {
    const std::vector<long long> left = pieces(a);
    const std::vector<long long> right = pieces(b);
    const size_t length = std::max(left.size(), right.size());
    for (size_t i = 0; i < length; ++i) {
        const long long x = i < left.size() ? left[i] : 0;
        const long long y = i < right.size() ? right[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool isPlainVersion(const QString& version) {
    static const QRegularExpression plain(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,3}$"));
    return plain.match(version).hasMatch();
}

} // namespace flurrin
