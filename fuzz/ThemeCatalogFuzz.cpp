// The theme catalogue as the maker's server or the theme store hands it over.
#include "FuzzInput.h"
#include "wallpaper/ThemeFiles.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace flurrin;
    const auto catalog = ThemeFiles::parse(fuzz::bytes(data, size));
    if (!catalog) return 0;
    for (const ThemeInfo& theme : catalog->themes) {
        // What becomes a file name or an address must have passed the checks.
        if (!ThemeFiles::isValidId(theme.id)) __builtin_trap();
        for (const QString& slot : ThemeFiles::slots()) {
            const ThemeFile file = theme.files.value(slot);
            if (!ThemeFiles::isSafeRelativePath(file.path) || file.size < 0) __builtin_trap();
        }
        if (!theme.thumb.isEmpty() && !ThemeFiles::isSafeRelativePath(theme.thumb)) __builtin_trap();
        for (const char* lang : {"uk", "en", "it", "xx"})
            (void)theme.titleIn(QLatin1String(lang));
    }
    return 0;
}
