#pragma once

#include <QUrl>

namespace flurrin {

// Whether `url` is a valid http or https address with a host: the only kind of outside address the
// application fetches or opens, never a local file or another program's scheme.
bool isWebAddress(const QUrl& url);

} // namespace flurrin
