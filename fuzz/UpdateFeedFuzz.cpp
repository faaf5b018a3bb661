// The update feed as the maker's server hands it over, read with a key that never signed it: every
// check before and around the signature runs, and nothing may pass it.
#include "FuzzInput.h"
#include "services/update/SigningKey.h"
#include "services/update/UpdateFeed.h"
#include "services/update/UpdateVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace flurrin;
    static const auto key = SigningKey::fromBase64("11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=");
    const QByteArray body = fuzz::bytes(data, size);
    QString problem;
    if (UpdateFeed::read(body, &*key, problem)) __builtin_trap();
    if (UpdateFeed::read(body, nullptr, problem)) __builtin_trap();
    // Version texts are compared as the feed gives them.
    const QString text = QString::fromUtf8(body);
    (void)compareVersions(text, QStringLiteral("1.2.3"));
    (void)compareVersions(QStringLiteral("1.2.3"), text);
    if (isPlainVersion(text) && text.size() > 4 * 9 + 3) __builtin_trap();
    return 0;
}
