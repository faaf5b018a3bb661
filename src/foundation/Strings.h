#pragma once

#include <string_view>
#include <unordered_map>

namespace flurrin::strings {

// A row of the general table: the Ukrainian key and three translations (English, German, Polish in
// `rows`; Spanish, French, Italian in `romanceRows`).
struct Row4 {
    std::u16string_view uk, a, b, c;
};

// A row with all six translations.
struct Row7 {
    std::u16string_view uk, en, de, pl, es, fr, it;
};

// Three translations of one key, in column order.
struct Trio {
    std::u16string_view a, b, c;
};

using Map = std::unordered_map<std::u16string_view, Trio>;

// key -> (English, German, Polish): `rows`, then the guide, update, support and Linux rows; a later row
// of the same key wins. Built once, on first use.
const Map& table();
// key -> (Spanish, French, Italian), built the same way from `romanceRows` and the seven-column rows.
const Map& romance();

// Compile-time checks of the rows.
constexpr int placeholderCount(std::u16string_view text) {
    int count = 0;
    for (std::size_t at = text.find(u"%@"); at != std::u16string_view::npos; at = text.find(u"%@", at + 2))
        ++count;
    return count;
}

constexpr bool isComplete(const Row4& r) {
    const int n = placeholderCount(r.uk);
    return !r.uk.empty() && !r.a.empty() && !r.b.empty() && !r.c.empty() && placeholderCount(r.a) == n &&
           placeholderCount(r.b) == n && placeholderCount(r.c) == n;
}

constexpr bool isComplete(const Row7& r) {
    return isComplete(Row4{r.uk, r.en, r.de, r.pl}) && isComplete(Row4{r.uk, r.es, r.fr, r.it});
}

template <class Rows> constexpr bool allComplete(const Rows& rows) {
    for (const auto& r : rows) {
        if (!isComplete(r)) return false;
    }
    return true;
}

} // namespace flurrin::strings
