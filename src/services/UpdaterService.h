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
    virtual UpdaterState state() const = 0;
    // The version text of the newest version the last check found.
    virtual QString newest() const = 0;
    // Acts only when an update is available or the last attempt failed; errors end in `failed`.
    virtual void install() = 0;

    // Called after every visible change of the state.
    std::function<void()> onChange;
};

} // namespace flurrin
