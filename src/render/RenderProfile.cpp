#include "render/RenderProfile.h"

#include "render/SchemeGuard.h"

#include <QCryptographicHash>
#include <QWebEngineDownloadRequest>
#include <QWebEngineSettings>

namespace zelmox {

namespace {

void ApplyPageSettings(QWebEngineSettings& settings) {
    using Setting = QWebEngineSettings::WebAttribute;
    for (const auto& [setting, on] : {
             std::pair{Setting::JavascriptEnabled, true},
             // Images add requests and wait but never text; the document names them all the same.
             std::pair{Setting::AutoLoadImages, false},
             std::pair{Setting::LocalContentCanAccessFileUrls, false},
             std::pair{Setting::LocalContentCanAccessRemoteUrls, false},
             std::pair{Setting::JavascriptCanOpenWindows, false},
             std::pair{Setting::JavascriptCanAccessClipboard, false},
             std::pair{Setting::JavascriptCanPaste, false},
             std::pair{Setting::AllowWindowActivationFromJavaScript, false},
             std::pair{Setting::PluginsEnabled, false},
             std::pair{Setting::PdfViewerEnabled, false},
             std::pair{Setting::WebGLEnabled, false},
             std::pair{Setting::Accelerated2dCanvasEnabled, false},
             std::pair{Setting::ScreenCaptureEnabled, false},
             std::pair{Setting::FullScreenSupportEnabled, false},
             std::pair{Setting::PlaybackRequiresUserGesture, true},
             std::pair{Setting::AllowRunningInsecureContent, false},
             std::pair{Setting::AllowGeolocationOnInsecureOrigins, false},
             std::pair{Setting::HyperlinkAuditingEnabled, false},
             std::pair{Setting::DnsPrefetchEnabled, false},
             std::pair{Setting::WebRTCPublicInterfacesOnly, true},
             // A failed load ends the render with its reason; the engine's own error page would
             // only hide it.
             std::pair{Setting::ErrorPageEnabled, false},
         }) {
        settings.setAttribute(setting, on);
    }
}

// The engine keeps a profile off the record exactly when its storage name is empty, and tells
// profiles apart by that name: each folder gets its own.
QString StorageNameOf(const QString& sessionFolder) {
    if (sessionFolder.isEmpty()) {
        return {};
    }
    const QByteArray digest =
        QCryptographicHash::hash(sessionFolder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("session-") + QString::fromLatin1(digest.left(16));
}

} // namespace

RenderProfile::RenderProfile(QObject* parent, const QString& sessionFolder)
    : QWebEngineProfile(StorageNameOf(sessionFolder), parent) {
    if (!sessionFolder.isEmpty()) {
        setPersistentStoragePath(sessionFolder);
        setCachePath(sessionFolder);
    }
    setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    // A session keeps the cookies a site sets for the browser's lifetime only, too: many sign-ins
    // set nothing else.
    setPersistentCookiesPolicy(sessionFolder.isEmpty() ? QWebEngineProfile::NoPersistentCookies
                                                       : QWebEngineProfile::ForcePersistentCookies);
    setSpellCheckEnabled(false);
    // A child of the profile, so that it outlives the profile's own teardown.
    setUrlRequestInterceptor(new SchemeGuard(this));
    ApplyPageSettings(*settings());
    connect(this, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });
}

} // namespace zelmox
