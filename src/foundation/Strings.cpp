#include "foundation/Strings.h"

#include "foundation/StringRows.h"

namespace flurrin::strings {
namespace {

template <class Pick> Map build(const auto& firstRows, Pick pick) {
    Map map;
    map.reserve(firstRows.size() + guideRows.size() + updateRows.size() + supportRows.size() + linuxRows.size());
    for (const Row4& r : firstRows)
        map.insert_or_assign(r.uk, Trio{r.a, r.b, r.c});
    const auto addAll = [&](const auto& rows7) {
        for (const Row7& r : rows7)
            map.insert_or_assign(r.uk, pick(r));
    };
    addAll(guideRows);
    addAll(updateRows);
    addAll(supportRows);
    addAll(linuxRows);
    return map;
}

} // namespace

const Map& table() {
    static const Map map = build(rows, [](const Row7& r) { return Trio{r.en, r.de, r.pl}; });
    return map;
}

const Map& romance() {
    static const Map map = build(romanceRows, [](const Row7& r) { return Trio{r.es, r.fr, r.it}; });
    return map;
}

} // namespace flurrin::strings
