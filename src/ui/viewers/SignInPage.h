#pragma once

#include <QString>
#include <QWebEnginePage>

class QWebEngineNewWindowRequest;

namespace zelmox {

// A page of the sign-in window. Unlike a rendered page, its scripts may open windows, since many
// sites sign in through a pop-up of their own; only a pop-up on the host of the page that opens
// it is let through, and such a pop-up never leaves that host. Everything else a page may ask for
// beyond showing itself is refused: feature permissions (camera, location, notices, ...), files
// of this machine, protocol handlers, full screen, storage beyond the engine's quota.
class SignInPage : public QWebEnginePage {
    Q_OBJECT

public:
    // popupHost: for a pop-up, the only host it may show; empty for the window's own page, which
    // goes wherever the site sends it (a sign-in often passes through another host).
    SignInPage(QWebEngineProfile* profile, QString popupHost, QObject* parent);

    // Whether a page on openerHost may open a pop-up on this address.
    static bool OpensPopup(const QString& openerHost, const QUrl& address);

signals:
    // A pop-up the site opened, now to be shown; the receiver takes it over.
    void PopupOpened(SignInPage* popup);
    // A pop-up tried to leave its host; it stays where it was, and is best closed.
    void PopupLeftItsHost();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;

private:
    void OpenPopup(QWebEngineNewWindowRequest& request);

    const QString popupHost_;
};

} // namespace zelmox
