#include "foundation/WebAddress.h"

namespace flurrin {

bool isWebAddress(const QUrl& url) {
    // QUrl keeps the scheme in lower case, however it was written.
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == u"https" || scheme == u"http") && !url.host().isEmpty();
}

} // namespace flurrin
