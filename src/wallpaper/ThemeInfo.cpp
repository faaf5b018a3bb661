#include "wallpaper/ThemeInfo.h"

namespace flurrin {

QString ThemeInfo::titleIn(const QString& lang) const {
    for (const QString& code : {lang, QStringLiteral("en"), QStringLiteral("uk")}) {
        if (const auto it = title.constFind(code); it != title.cend()) return *it;
    }
    return id;
}

} // namespace flurrin
