#pragma once

#include "settings/SessionFolders.h"
#include "ui/common/Ports.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QComboBox;
class QPushButton;

namespace zelmox {

// The session a watch whose scripts run is rendered in: none, one of the sessions kept, or a new
// one named here; "Sign in..." opens the sign-in window on the watch's address in it, and
// "Forget session" deletes what it keeps. Without the sessions (or while the scripts do not run)
// every control is disabled.
class SessionPanel : public QWidget {
    Q_OBJECT

public:
    // address: the address field's text as it stands.
    SessionPanel(UserPrompts& prompts, std::function<QString()> address, QWidget* parent = nullptr);

    // Without a sign-in opener "Sign in..." is not shown.
    void SetSessions(SessionFolders folders, SignInOpener signIn);
    // Whether the watch's scripts run: only then may it have a session.
    void SetUsable(bool usable);

    // The session chosen, empty for none.
    std::string Session() const;
    // Chooses the watch's session, listed even before its folder exists.
    void SetSession(const std::string& name);

    // The enabled state of the buttons follows the choice and the address.
    void UpdateButtons();

    // The panel's handlers, public for the tests that drive them.
    void cbSessionChange();
    void sbSignInClick();
    void sbForgetSessionClick();

private:
    void ListSessions();
    // Lists the name (unless it is listed) and chooses it.
    void Choose(const std::string& name);
    // Asks for the name of a new session; empty when cancelled or refused.
    std::string AskNewName();

    UserPrompts& prompts_;
    std::function<QString()> address_;
    std::optional<SessionFolders> folders_;
    SignInOpener signIn_;
    bool usable_ = false;
    QComboBox* cbSession_;
    QPushButton* sbSignIn_;
    QPushButton* sbForgetSession_;
    // The choice before "New session..." was picked, to go back to when no name is given.
    int lastChoice_ = 0;
};

} // namespace zelmox
