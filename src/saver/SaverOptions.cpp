/*
 * Turns the saver's arguments and environment into SaverOptions: switches are scanned first, then
 * the window to draw into is chosen by precedence, then numeric environment settings are read
 * through decimalIn.
 */
#include "saver/SaverOptions.h"

#include <charconv>
#include <cmath>

namespace flurrin {

std::optional<double> decimalIn(QByteArrayView text, double lo, double hi) {
    double value = 0;
    const char* end = text.data() + text.size();
    // from_chars parses only as far as it can, and stop must reach end, so "12.5" gives 12.5 but
    // "12.5s" gives none.
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (text.isEmpty() || error != std::errc() || stop != end || !std::isfinite(value) || value < lo ||
        value > hi)
        return std::nullopt;
    return value;
}

std::optional<std::uintptr_t> windowIdFrom(QByteArrayView text) {
    int base = 10;
    // Only one prefix is taken off: "0x0x5" fails because from_chars stops at the second x.
    if (text.startsWith("0x") || text.startsWith("0X")) {
        text = text.sliced(2);
        base = 16;
    }
    // Parsing into 32 bits makes larger ids fail with result_out_of_range, so "0x100000000" gives
    // none.
    std::uint32_t id = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, id, base);
    if (text.isEmpty() || error != std::errc() || stop != end || id == 0) return std::nullopt;
    return id;
}

SaverOptions SaverOptions::parse(const QStringList& arguments, const QProcessEnvironment& environment) {
    SaverOptions options;
    bool root = false;
    bool own = false;
    std::optional<QString> named;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == u"--root" || a == u"-root") {
            root = true;
        } else if (a == u"--window") {
            own = true;
        } else if (a == u"--window-id" || a == u"-window-id") {
            // A trailing --window-id with nothing after it leaves an empty name, which then fails
            // as not a window; a later --window-id replaces an earlier one.
            named = i + 1 < arguments.size() ? arguments[++i] : QString();
        } else if (a.startsWith(u"--window-id=")) {
            named = a.section(u'=', 1);
        } else if (a == u"--help" || a == u"-h") {
            options.help = true;
        } else if (a == u"--version") {
            options.version = true;
        } else {
            options.unknown.push_back(a);
        }
    }

    const QString handed = environment.value(QStringLiteral("XSCREENSAVER_WINDOW"));
    // An id named on the command line wins; XSCREENSAVER_WINDOW counts only without --window;
    // --root with neither is an error, and in all other cases windowId stays empty.
    if (named) {
        options.windowId = windowIdFrom(named->toLatin1());
        if (!options.windowId)
            options.problem = QStringLiteral("--window-id: not a window: \"%1\"").arg(*named);
    } else if (!own && !handed.isEmpty()) {
        options.windowId = windowIdFrom(handed.toLatin1());
        if (!options.windowId)
            options.problem = QStringLiteral("XSCREENSAVER_WINDOW: not a window: \"%1\"").arg(handed);
    } else if (root && !own) {
        options.problem = QStringLiteral("--root: XSCREENSAVER_WINDOW names no window to draw into");
    }

    const auto seconds = [&](const char* name) {
        // An unset variable reads as empty and gives none, so startAge falls back to 0.
        return decimalIn(environment.value(QLatin1String(name)).toLatin1(), 0, longestSeconds);
    };
    options.startAge = seconds("FLURRIN_SAVER_AGE").value_or(0);
    options.santaDelay = seconds("FLURRIN_SAVER_SANTA");
    options.traceStamps = environment.contains(QStringLiteral("FLURRIN_SAVER_TRACE"));
    return options;
}

} // namespace flurrin
