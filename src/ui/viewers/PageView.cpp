#include "ui/viewers/PageView.h"

#include "core/list/Address.h"
#include "ui/common/AddressUrl.h"
#include "ui/common/DisplayText.h"
#include "ui/viewers/SnapshotSchemeHandler.h"
#include "ui/viewers/WebViews.h"

#include <QChildEvent>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

namespace zelmox {

namespace {

// A page that asks the user for nothing: no file to upload, no permission, no full screen, no
// handler of a scheme; and that a page's own links and scripts cannot take to a stored copy or to
// the placeholder, which only the window opens.
class GuardedPage : public QWebEnginePage {
public:
    GuardedPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl& origin, Feature feature) {
                    setFeaturePermission(origin, feature, PermissionDeniedByUser);
                });
        connect(this, &QWebEnginePage::fullScreenRequested, this,
                [](QWebEngineFullScreenRequest request) { request.reject(); });
        connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
                [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
        connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
                [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    }

protected:
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override {
        return {};
    }

    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        const QString scheme = url.scheme();
        const bool windowsOwn =
            scheme.compare(QLatin1String(SnapshotScheme), Qt::CaseInsensitive) == 0 ||
            scheme.compare(QLatin1String("qrc"), Qt::CaseInsensitive) == 0;
        return (!windowsOwn || type == NavigationTypeTyped) &&
               QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
};

} // namespace

PageView::PageView(QWebEngineProfile* profile, SnapshotSchemeHandler& snapshots, QWidget* parent)
    : QWebEngineView(parent), snapshots_(snapshots) {
    setPage(new GuardedPage(profile, this));
}

// The engine draws the page through a widget of its own whose scene lives in a window that is
// never shown. Left a top-level window, it is listed among the program's windows, and screen
// readers announce an empty frame per half; a window of the desktop type is listed nowhere.
void PageView::childEvent(QChildEvent* event) {
    QWebEngineView::childEvent(event);
    if (event->type() != QEvent::ChildPolished) {
        return;
    }
    if (auto* drawing = qobject_cast<QQuickWidget*>(event->child())) {
        QQuickWindow* scene = drawing->quickWindow();
        if (scene != nullptr && scene->type() != Qt::Desktop) {
            scene->setFlags((scene->flags() & ~Qt::WindowType_Mask) | Qt::Desktop);
        }
    }
}

void PageView::AllowScripts(bool allowed) {
    page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, allowed);
}

void PageView::ShowStored(const std::string& path, const std::string& address) {
    AllowScripts(false);
    setUrl(snapshots_.Offer(path, address));
}

void PageView::ShowPlaceholder() {
    AllowScripts(false);
    setUrl(QUrl(QString::fromLatin1(PlaceholderPage)));
}

void PageView::ShowLive(const std::string& address) {
    if (!IsWebAddress(address)) {
        // A local file is shown as its stored copies are; the handler reads it as it is now.
        ShowStored(address, address);
        return;
    }
    AllowScripts(true);
    setUrl(AddressUrl(ShowText(address)));
}

} // namespace zelmox
