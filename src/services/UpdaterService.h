#pragma once

#include <QString>
#include <functional>

namespace flurrin {

enum class UpdaterState { idle, checking, upToDate, available, downloading, installing, failed };

// The self-updater, as the shell and the interface drive it.
class UpdaterService {
public:
    virtual ~UpdaterService() = default;
    // Checks 2 s from now, then every 6 hours unless an update is already available.
    virtual void start() = 0;
    // Asks the update feed; a failure shows (`failed`) only when the user asked.
    virtual void check(bool manual) = 0;
    // Checks in the background unless the last answer is less than 600 s old or an update is under way.
    virtual void checkIfStale() = 0;
    // Acts only when an update is available or the last attempt failed; errors end in `failed`.
    virtual void install() = 0;

    virtual UpdaterState state() const = 0;
    // The version text of the newest version the last check found.
    virtual QString newest() const = 0;
    // The running download's fraction, 0 ... 1.
    virtual double progress() const = 0;
    // The Ukrainian key of the text that describes the last failure; empty when none.
    virtual QString error() const = 0;
    // The running version.
    virtual QString current() const = 0;
    // False for a build that carries no key to verify updates with: it never updates itself, and a
    // check asked for by the user fails saying so.
    virtual bool takesUpdates() const = 0;

    // Called after every visible change of the state.
    std::function<void()> onChange;
};

} // namespace flurrin
