#include "foundation/MakerHost.h"

#include "foundation/Log.h"
#include "foundation/WebAddress.h"

#include <QUrl>

namespace flurrin {

QString makerHostRoot(QString given) {
    while (given.endsWith(u'/'))
        given.chop(1);
    const QUrl url(given, QUrl::StrictMode);
    if (!isWebAddress(url) || url.hasQuery() || url.hasFragment()) return {};
    return given;
}

QString makerHost() {
    static const QString host = [] {
        const QString builtIn = QStringLiteral("https://brisvane.ua");
        if (!qEnvironmentVariableIsSet("FLURRIN_MAKER_HOST")) return builtIn;
        const QString root = makerHostRoot(qEnvironmentVariable("FLURRIN_MAKER_HOST"));
        if (!root.isEmpty()) return root;
        systemLog(QStringLiteral("FLURRIN_MAKER_HOST is not an http(s) root; using %1").arg(builtIn));
        return builtIn;
    }();
    return host;
}

} // namespace flurrin
