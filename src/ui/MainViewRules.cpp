/*
 * Turns the model's values into the main view's texts and flags through pure functions that keep
 * no state of their own.
 */
#include "ui/MainViewRules.h"

#include "foundation/Lang.h"
#include "ui/VeltaModel.h"

#include <QTimeZone>
#include <cmath>

namespace flurrin {

StatusLine statusLine(bool snowing, const std::optional<QString>& hiddenWhy) {
    StatusLine line;
    // For example, snowing with a hide reason gives no green dot, the hidden text with its reason,
    // and no New-Year line. A pause alone keeps the New-Year line.
    line.live = snowing && !hiddenWhy;
    line.showsNewYear = !hiddenWhy;
    // A pause wins over a hide reason, because it is checked first.
    if (!snowing)
        line.text = L(u"Сніг на паузі");
    else if (hiddenWhy)
        line.text = L(u"Сніг сховався: %@", {*hiddenWhy});
    else
        line.text = L(u"Сніг іде");
    return line;
}

VersionBadge versionBadge(UpdaterState state, const QString& newest, const QString& current) {
    using Kind = VersionBadge::Kind;
    switch (state) {
    case UpdaterState::available:
    case UpdaterState::downloading:
    case UpdaterState::installing:
        // All three states show the update offer, but only `available` takes clicks.
        return {Kind::update, L(u"Є оновлення %@", {newest}), state == UpdaterState::available};
    case UpdaterState::checking:
        return {Kind::checking, L(u"Перевіряю оновлення…"), false};
    case UpdaterState::upToDate:
        return {Kind::upToDate, L(u"Версія %@ ✓", {current}), false};
    case UpdaterState::idle:
    case UpdaterState::failed:
        // Idle and failed leave the switch and fall to the plain version below.
        break;
    }
    return {Kind::version, L(u"Версія %@", {current}), false};
}

QString bigButtonText(bool snowing) {
    return snowing ? L(u"Пауза") : L(u"Увімкнути сніг");
}

bool showsUpdateBanner(UpdaterState state) {
    return state == UpdaterState::available || state == UpdaterState::downloading ||
           state == UpdaterState::installing;
}

bool showsHiddenBanner(bool snowing, const std::optional<QString>& hiddenWhy) {
    // While paused, no banner shows even if a hide reason is set.
    return snowing && hiddenWhy.has_value();
}

QString percentText(double progress) {
    // Clamps, then cuts down: 0.426 gives "42 %", 1.2 gives "100 %" and -0.3 gives "0 %".
    return QString::number(static_cast<int>(std::floor(clampedFraction(progress) * 100))) +
           QStringLiteral(" %");
}

qint64 msUntilNextDay(const QDateTime& now) {
    // Midnight is taken in `now`'s own time zone.
    const QDateTime midnight = now.date().addDays(1).startOfDay(now.timeZone());
    // A second past midnight, so the date has surely turned when the timer fires.
    return std::max<qint64>(now.msecsTo(midnight), 0) + 1000;
}

} // namespace flurrin
