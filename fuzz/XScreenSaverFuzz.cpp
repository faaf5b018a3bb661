// The user's xscreensaver preferences file, as the screen-saver status reads it.
#include "FuzzInput.h"
#include "services/XScreenSaverFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace flurrin;
    const XScreenSaverFile file(fuzz::bytes(data, size));
    (void)file.programs();
    (void)file.selects(QStringLiteral("/home/u/.local/share/Flurrin/Flurrin.saver/bin/flurrin-saver"));
    if (file.idleMinutes() < 0) __builtin_trap();
    return 0;
}
