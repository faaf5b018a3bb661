#pragma once

#include <QString>

namespace flurrin {

// One picture of a theme, as the catalogue describes it.
struct ThemeFile {
    QString path;    // relative to the catalogue's base address
    QString sha256;  // lower-case hexadecimal
    qint64 size = 0; // bytes; 0 when the catalogue gives none

    bool operator==(const ThemeFile&) const = default;
};

} // namespace flurrin
