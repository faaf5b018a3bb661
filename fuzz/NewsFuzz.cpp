// The news document that VELTA_NEWS names, applied in every interface language.
#include "FuzzInput.h"
#include "foundation/Defaults.h"
#include "foundation/Settings.h"
#include "foundation/WebAddress.h"
#include "services/News.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace flurrin;
    // Nothing is written: applying a document never stores a setting.
    static Defaults defaults(QDir::tempPath() + QStringLiteral("/flurrin-news-fuzz/defaults.json"));
    static Settings settings(defaults);
    static News news(settings);
    for (const Lang lang : allLangs) {
        news.apply(fuzz::bytes(data, size), lang);
        const auto item = news.visible();
        if (item && (item->text.isEmpty() || (item->url && !isWebAddress(*item->url)))) __builtin_trap();
    }
    return 0;
}
