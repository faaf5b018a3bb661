// The application manifest of an unpacked update.
#include "FuzzInput.h"
#include "services/update/AppManifest.h"
#include "services/update/UpdateVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace flurrin;
    if (const auto manifest = AppManifest::parse(fuzz::bytes(data, size)))
        (void)compareVersions(manifest->version, QStringLiteral("1.2"));
    return 0;
}
