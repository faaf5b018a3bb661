#pragma once

#include "shell/ShellDialogs.h"

#include <QStringList>

namespace flurrin {

// Scripted answers; the alerts are recorded.
class FakeShellDialogs final : public ShellDialogs {
public:
    std::optional<QString> cityAnswer; // none: the user cancels
    int cityQuestions = 0;
    QStringList alerts;

    std::optional<QString> askCity(const QString&) override {
        ++cityQuestions;
        return cityAnswer;
    }
    void alert(const QString& message, const QString&) override { alerts << message; }
};

} // namespace flurrin
