#pragma once

#include <QString>

namespace flurrin {

// The maker's web host (scheme and host, no trailing slash): the update feed and the theme catalogue
// live there, and the forecast service is told it as our contact. FLURRIN_MAKER_HOST replaces it
// with another http(s) root, so a test run or a staging build never reaches the real host.
QString makerHost();

// The root that a FLURRIN_MAKER_HOST value names, without trailing slashes, or an empty text when it
// is not an http(s) root (no query, no fragment).
QString makerHostRoot(QString given);

} // namespace flurrin
