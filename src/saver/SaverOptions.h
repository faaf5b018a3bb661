#pragma once

#include <QByteArrayView>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace flurrin {

// What the screen saver is asked to do, from its command line and environment. xscreensaver starts a
// display program with "--root" (or "-root") and names the window in XSCREENSAVER_WINDOW;
// "--window-id ID" names one directly; "--window", or no window named at all, opens one of our own.
struct SaverOptions {
    // The window to draw into; none: a window of our own.
    std::optional<std::uintptr_t> windowId;
    // FLURRIN_SAVER_AGE: the scene's age at start, in seconds.
    double startAge = 0;
    // FLURRIN_SAVER_SANTA: seconds until the first Santa.
    std::optional<double> santaDelay;
    // FLURRIN_SAVER_TRACE (any value): print the first frames' stamps.
    bool traceStamps = false;
    bool help = false;
    bool version = false;
    // Arguments not understood; they are reported and ignored.
    QStringList unknown;
    // Why the saver cannot run; empty when it can.
    QString problem;

    // Switch values outside this many seconds are ignored.
    static constexpr double longestSeconds = 1e6;

    static SaverOptions parse(const QStringList& arguments, const QProcessEnvironment& environment);
};

// The whole of `text` as a decimal number, finite and within [lo, hi]; none otherwise.
std::optional<double> decimalIn(QByteArrayView text, double lo, double hi);
// An X11 window id, decimal or "0x" hexadecimal, not 0 and within 32 bits; none otherwise.
std::optional<std::uintptr_t> windowIdFrom(QByteArrayView text);

} // namespace flurrin
