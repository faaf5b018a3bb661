#pragma once

#include <QString>
#include <optional>

namespace flurrin {

// The shell's modal questions and alerts. Main thread only; each returns when the user answered.
class ShellDialogs {
public:
    virtual ~ShellDialogs() = default;
    // Asks for the city whose weather the snow follows, starting from `current`; none when cancelled.
    virtual std::optional<QString> askCity(const QString& current) = 0;
    virtual void alert(const QString& message, const QString& details) = 0;
};

} // namespace flurrin
