/*
 * Connects each kind of request a page can make beyond its own content to a handler that refuses
 * it as soon as it arrives, so nothing waits on a user and no request is left pending. Each
 * connection uses the page as its context, so it lasts as long as the page and goes with it.
 */
#include "render/PageRefusals.h"

#include <QWebEngineClientCertificateSelection>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>

namespace zelmox {

void RefusePageRequests(QWebEnginePage& page) {
    // Capturing the page by reference holds because the page is also the connection's context: the
    // connection is gone once the page is.
    QObject::connect(&page, &QWebEnginePage::featurePermissionRequested, &page,
                     [&page](const QUrl& origin, QWebEnginePage::Feature feature) {
                         page.setFeaturePermission(origin, feature,
                                                   QWebEnginePage::PermissionDeniedByUser);
                     });
    QObject::connect(&page, &QWebEnginePage::quotaRequested, &page,
                     [](QWebEngineQuotaRequest request) { request.reject(); });
    QObject::connect(&page, &QWebEnginePage::fileSystemAccessRequested, &page,
                     [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    QObject::connect(&page, &QWebEnginePage::registerProtocolHandlerRequested, &page,
                     [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    QObject::connect(&page, &QWebEnginePage::fullScreenRequested, &page,
                     [](QWebEngineFullScreenRequest request) { request.reject(); });
    QObject::connect(
        &page, &QWebEnginePage::selectClientCertificate, &page,
        [](QWebEngineClientCertificateSelection selection) { selection.selectNone(); });
}

} // namespace zelmox
