#pragma once

#include "services/UpdaterService.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>

namespace flurrin {

// The decisions of the main view, as pure functions of what the model holds.

// The header's status line: the dot, the text and whether the New-Year line follows it.
struct StatusLine {
    bool live = false; // the green dot: snowing and not hidden by the smart pause
    QString text;
    bool showsNewYear = false;
};
StatusLine statusLine(bool snowing, const std::optional<QString>& hiddenWhy);

// The version badge at the end of the status line.
struct VersionBadge {
    enum class Kind { update, checking, upToDate, version };
    Kind kind = Kind::version;
    QString text;
    bool enabled = false; // the update button takes clicks (only while the update is available)
};
VersionBadge versionBadge(UpdaterState state, const QString& newest, const QString& current);

// The big button's label: pause while snowing, else turn the snow on.
QString bigButtonText(bool snowing);

// The banners above the sections.
bool showsUpdateBanner(UpdaterState state);
bool showsHiddenBanner(bool snowing, const std::optional<QString>& hiddenWhy);

// A download's progress as a whole percentage ("42 %"), the fraction cut down and kept within 0 ... 1.
QString percentText(double progress);

// Milliseconds from `now` until just after the next local midnight, when the New-Year line changes.
qint64 msUntilNextDay(const QDateTime& now);

} // namespace flurrin
