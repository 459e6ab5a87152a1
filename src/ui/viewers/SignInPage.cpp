#include "ui/viewers/SignInPage.h"

#include "render/PageRefusals.h"

#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>

namespace zelmox {

namespace {

void ApplySignInSettings(QWebEngineSettings& settings) {
    using Setting = QWebEngineSettings::WebAttribute;
    for (const auto& [setting, on] : {
             // The profile keeps these off for pages nobody looks at; a person signing in needs
             // the pictures (a code to copy, say), the site's pop-ups and the engine's own page
             // when a load fails.
             std::pair{Setting::AutoLoadImages, true},
             std::pair{Setting::JavascriptCanOpenWindows, true},
             std::pair{Setting::ErrorPageEnabled, true},
             // A file dropped on the view would be opened in it.
             std::pair{Setting::NavigateOnDropEnabled, false},
         }) {
        settings.setAttribute(setting, on);
    }
    // A link to another program's scheme (mailto:, ...) opens nothing outside the window.
    settings.setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

} // namespace

SignInPage::SignInPage(QWebEngineProfile* profile, QString popupHost, QObject* parent)
    : QWebEnginePage(profile, parent), popupHost_(std::move(popupHost)) {
    ApplySignInSettings(*settings());
    RefusePageRequests(*this);
    connect(this, &QWebEnginePage::newWindowRequested, this, &SignInPage::OpenPopup);
}

bool SignInPage::OpensPopup(const QString& openerHost, const QUrl& address) {
    const QString scheme = address.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    return web && !openerHost.isEmpty() &&
           address.host().compare(openerHost, Qt::CaseInsensitive) == 0;
}

void SignInPage::OpenPopup(QWebEngineNewWindowRequest& request) {
    const QString host = url().host();
    // Left unanswered, the request opens nothing.
    if (!OpensPopup(host, request.requestedUrl())) {
        return;
    }
    auto* popup = new SignInPage(profile(), host, this);
    emit PopupOpened(popup);
    request.openIn(popup);
}

bool SignInPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (isMainFrame && !popupHost_.isEmpty() && !OpensPopup(popupHost_, url)) {
        emit PopupLeftItsHost();
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QStringList SignInPage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) {
    return {};
}

} // namespace zelmox
