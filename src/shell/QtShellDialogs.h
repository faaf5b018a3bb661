#pragma once

#include "shell/ShellDialogs.h"

namespace flurrin {

// The shell's dialogs as Qt message boxes and a small text prompt.
class QtShellDialogs final : public ShellDialogs {
public:
    std::optional<QString> askCity(const QString& current) override;
    void alert(const QString& message, const QString& details) override;
};

} // namespace flurrin
