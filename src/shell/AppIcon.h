#pragma once

#include <QPixmap>

namespace flurrin {

// The application's icon, `size` pixels square: the snowflake on a round night-blue badge.
QPixmap appIcon(int size);

} // namespace flurrin
