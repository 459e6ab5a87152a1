/*
 * Decides for each web request whether it is blocked, by the scheme of the requested address
 * alone. The window's own schemes load only into a page of the same scheme. Network schemes follow
 * the window's setting, data and blob are always allowed, and everything else, file: included, is
 * refused.
 */
#include "ui/viewers/RequestGuard.h"

#include "ui/viewers/WebViews.h"

#include <QUrl>
#include <QWebEngineUrlRequestInfo>

namespace zelmox {

RequestGuard::RequestGuard(bool networkAllowed, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), networkAllowed_(networkAllowed) {}

void RequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    info.block(!Allows(info.requestUrl(), info.firstPartyUrl(), networkAllowed_));
}

bool RequestGuard::Allows(const QUrl& url, const QUrl& firstParty, bool networkAllowed) {
    // The scheme is lowercased, so "QRC" or "HTTPS" meet the same rules.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String(SnapshotScheme) || scheme == QLatin1String("qrc")) {
        // A qrc picture asked for by an https page is blocked; the same picture asked for by a qrc
        // page loads.
        return firstParty.scheme().compare(scheme, Qt::CaseInsensitive) == 0;
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("ws") || scheme == QLatin1String("wss")) {
        return networkAllowed;
    }
    // What a page makes of its own content.
    return scheme == QLatin1String("data") || scheme == QLatin1String("blob");
}

} // namespace zelmox
