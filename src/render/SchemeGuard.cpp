/*
 * Blocks each intercepted request whose scheme is not among five listed ones, and every favicon
 * request whatever its scheme.
 */
#include "render/SchemeGuard.h"

#include <QUrl>
#include <QWebEngineUrlRequestInfo>

namespace zelmox {

bool SchemeGuard::Allows(const QString& scheme) {
    for (const char* allowed : {"http", "https", "data", "blob", "about"}) {
        // Compared without case, so "HTTPS" passes as "https" does; a URL with no scheme gives an
        // empty string, matches nothing and is blocked.
        if (scheme.compare(QLatin1String(allowed), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

void SchemeGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const bool icon = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeFavicon;
    if (icon || !Allows(info.requestUrl().scheme())) {
        info.block(true);
    }
}

} // namespace zelmox
