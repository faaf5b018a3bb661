#pragma once

#include <QString>
#include <optional>

namespace flurrin {

// Starting the application at login.
class LoginItemService {
public:
    virtual ~LoginItemService() = default;
    virtual bool isEnabled() const = 0;
    // Turns start at login on or off; returns the error text when that failed.
    virtual std::optional<QString> setEnabled(bool on) = 0;
};

} // namespace flurrin
