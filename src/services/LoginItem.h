#pragma once

#include "services/LoginItemService.h"

#include <QString>

namespace flurrin {

// Start at login through the XDG autostart entry $XDG_CONFIG_HOME/autostart/ua.brisvane.velta.login.desktop.
// On when the entry exists and neither hides nor disables itself. The entry names the program as it
// runs now and the launcher's icon; it takes effect at the next login.
class LoginItem final : public LoginItemService {
public:
    // `program` is the executable the entry starts.
    LoginItem(QString entryPath, QString program);
    // The user's autostart entry for the running executable.
    static LoginItem standard();

    const QString& entryPath() const { return entryPath_; }

    bool isEnabled() const override;
    // On writes the entry atomically (creating its folder), replacing an older one; off removes it.
    std::optional<QString> setEnabled(bool on) override;

    // The entry's text; none when the program path cannot be written into it.
    static std::optional<QByteArray> entryText(const QString& program);

private:
    QString entryPath_;
    QString program_;
};

} // namespace flurrin
