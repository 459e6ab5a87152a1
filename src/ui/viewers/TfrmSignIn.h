#pragma once

#include "core/base/Result.h"
#include "scan/ConnectionSettings.h"

#include <QDialog>
#include <QTabBar>
#include <QUrl>
#include <string>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace zelmox {

class SessionFolders;
class SignInPage;

// The side of a tab where the style puts its close button.
QTabBar::ButtonPosition CloseButtonSide(const QTabBar& tabs);

// The sign-in window: a browser on a watch's address in the profile of a session, where the user
// signs in as on any site and then presses "Done" (or Esc, or closes the window: all the same).
// What the site set stays in the profile. The site's own pop-ups show as further pages of the
// window and go when they close themselves; the address line tells where the shown page is.
class TfrmSignIn : public QDialog {
    Q_OBJECT

public:
    // The profile must outlive the window.
    TfrmSignIn(QWebEngineProfile* profile, const QUrl& address, QWidget* parent = nullptr);

    // Signs in to the session, starting at address, through the proxy the connection settings
    // name; returns once the user is done and the session's profile has let go of its folder.
    // Fails, with nothing shown, when the session's folder or the proxy is refused.
    static Result SignIn(const SessionFolders& sessions, const std::string& session,
                         const QUrl& address, const ConnectionSettings& connection,
                         QWidget* parent);

    // The page shown: the sign-in page, or a pop-up of the site above it.
    SignInPage* ShownPage() const;
    // The sign-in page and its open pop-ups.
    int PageCount() const;

private:
    void AddPage(SignInPage* page, const QString& caption);
    void ClosePage(QWebEnginePage* page);
    void ShowAddress();
    QWebEngineView* ShownView() const;

    QWebEngineProfile* profile_;
    QLineEdit* eAddress_;
    QTabWidget* pcPages_;
    QPushButton* bDone_;
};

} // namespace zelmox
