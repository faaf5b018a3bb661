#pragma once

#include <QString>
#include <QStringList>

namespace flurrin {

// Whether a process belongs to a call or presentation application, by its executable's file name or
// the classes (WM_CLASS) of its windows. Letter case is ignored.
bool isCallApp(const QString& executable, const QStringList& windowClasses);

} // namespace flurrin
