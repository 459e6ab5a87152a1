/*
 * Gives the maker's host, e-mail address and page addresses. The host comes from the
 * ZELMOX_MAKER_HOST environment variable, or from the build's value when that variable is unset or
 * empty.
 */
#include "ui/viewers/MakerSite.h"

#include <QtGlobal>

namespace zelmox {

QString MakerHost() {
    const QString host = qEnvironmentVariable("ZELMOX_MAKER_HOST");
    return host.isEmpty() ? QStringLiteral(ZELMOX_MAKER_HOST) : host;
}

QString MakerEmail() {
    return QStringLiteral(ZELMOX_MAKER_EMAIL);
}

QString MakerPage(const QString& path) {
    // The path is appended as it is, so it starts with "/", as in "/zelmox/index.htm".
    return QStringLiteral("http://") + MakerHost() + path;
}

} // namespace zelmox
