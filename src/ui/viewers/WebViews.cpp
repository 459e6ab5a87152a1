#include "ui/viewers/WebViews.h"

#include "ui/viewers/RequestGuard.h"

#include <QCoreApplication>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>
#include <unistd.h>

static void InitialiseViewerResources() {
    Q_INIT_RESOURCE(viewers);
}

namespace zelmox {

void PrepareWebViews() {
    InitialiseViewerResources();
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    QWebEngineUrlScheme scheme(SnapshotScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // A stored page gets an origin of its own that reaches nothing local.
    scheme.setFlags(QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

QWebEngineProfile* MakeViewerProfile(QWebEngineUrlSchemeHandler* snapshots, bool networkAllowed,
                                     QObject* parent) {
    // A profile without a storage name is off the record: nothing reaches the disk.
    auto* profile = new QWebEngineProfile(parent);
    profile->setHttpCacheType(QWebEngineProfile::NoCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    profile->installUrlSchemeHandler(SnapshotScheme, snapshots);
    profile->setUrlRequestInterceptor(new RequestGuard(networkAllowed, profile));
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });

    QWebEngineSettings* settings = profile->settings();
    const struct {
        QWebEngineSettings::WebAttribute Attribute;
        bool On;
    } attributes[] = {
        {QWebEngineSettings::LocalContentCanAccessFileUrls, false},
        {QWebEngineSettings::LocalContentCanAccessRemoteUrls, false},
        {QWebEngineSettings::JavascriptCanOpenWindows, false},
        {QWebEngineSettings::JavascriptCanAccessClipboard, false},
        {QWebEngineSettings::JavascriptCanPaste, false},
        {QWebEngineSettings::AllowWindowActivationFromJavaScript, false},
        {QWebEngineSettings::PluginsEnabled, false},
        {QWebEngineSettings::FullScreenSupportEnabled, false},
        {QWebEngineSettings::ScreenCaptureEnabled, false},
        {QWebEngineSettings::AllowRunningInsecureContent, false},
        {QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false},
        {QWebEngineSettings::HyperlinkAuditingEnabled, false},
        {QWebEngineSettings::DnsPrefetchEnabled, false},
        {QWebEngineSettings::WebRTCPublicInterfacesOnly, true},
        {QWebEngineSettings::PlaybackRequiresUserGesture, true},
        // A file dropped on a view would be opened in it.
        {QWebEngineSettings::NavigateOnDropEnabled, false},
        // Scripts run only in the live view of a web address, which turns them on for itself.
        {QWebEngineSettings::JavascriptEnabled, false},
    };
    for (const auto& [attribute, on] : attributes) {
        settings->setAttribute(attribute, on);
    }
    // A link to another program's scheme (mailto:, ssh:, ...) opens nothing outside the view.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    return profile;
}

} // namespace zelmox
