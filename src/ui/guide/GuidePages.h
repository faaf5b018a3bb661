#pragma once

#include "ui/kit/Symbol.h"

#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace flurrin {

// One bullet of a guide page. Its icon is the key caps when there are any, else the picture, else the
// symbol, else none. A point with a lesson is ticked once the user has done that thing on the snow.
struct GuidePoint {
    std::optional<Symbol> symbol;
    const QImage* image = nullptr;
    QStringList keys;
    QString text;
    std::optional<QString> lesson;
};

// One page of the welcome guide, its texts already translated. A setup page shows the first
// settings instead of points.
struct GuidePage {
    QString title;
    QString lead;
    std::vector<GuidePoint> points;
    bool setup = false;
};

namespace guide {

inline constexpr int pageCount = 6;
// The surprises page: entering it calls Santa.
inline constexpr int surprisesPage = 3;

// The six pages, built anew in the current interface language.
std::vector<GuidePage> pages();
// `n` moved into the pages' range.
int clampPage(int n);
// Pages 1 and 2 teach on the drift lying on the guide's own window.
bool teachesOnDrift(int page);
// The lessons the page's points carry, in order.
QStringList lessons(const GuidePage& page);
// Every lesson of the page is done; a page without lessons never is.
bool isDone(const GuidePage& page, const QSet<QString>& done);
// The width of the page's icon column, by its longest run of key captions: 34 points without caps,
// 86 for up to four characters, 104 for more.
int iconColumnWidth(const GuidePage& page);

} // namespace guide

} // namespace flurrin
