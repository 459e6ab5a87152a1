/*
 * A session chooser with sign-in and forget buttons. The combo lists "(none)" (empty data), the
 * known sessions, and a last "New session…" item that prompts for a name. lastChoice_ remembers
 * the index to return to when that prompt is cancelled. UpdateButtons derives every enabled state
 * from usable_, folders_, the chosen session and the current address, and each change of choice
 * calls it.
 */
#include "ui/dialogs/SessionPanel.h"

#include "core/base/LineText.h"
#include "core/list/Address.h"
#include "ui/common/Buttons.h"
#include "ui/common/DisplayText.h"
#include "ui/common/FieldLabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace zelmox {

namespace {

// Index of "(none)", whose data is an empty string, so Session() returns empty for it.
constexpr int NoSession = 0;

QString NameShown(const std::string& name) {
    // Control characters become spaces so a stored name cannot break the line it is shown on.
    return ShowText(ControlsToSpaces(name));
}

} // namespace

SessionPanel::SessionPanel(UserPrompts& prompts, std::function<QString()> address, QWidget* parent)
    : QWidget(parent), prompts_(prompts), address_(std::move(address)), cbSession_(new QComboBox),
      sbSignIn_(MakePushButton(QStringLiteral("sbSignIn"), QStringLiteral("Si&gn in…"))),
      sbForgetSession_(
          MakePushButton(QStringLiteral("sbForgetSession"), QStringLiteral("Fo&rget session"))) {
    setObjectName(QStringLiteral("pSession"));
    cbSession_->setObjectName(QStringLiteral("cbSession"));
    cbSession_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbSession_->setMinimumContentsLength(12);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LabelFor(QStringLiteral("Sessio&n"), cbSession_));
    layout->addWidget(cbSession_, 1);
    layout->addWidget(sbSignIn_);
    layout->addWidget(sbForgetSession_);
    ListSessions();

    connect(cbSession_, &QComboBox::currentIndexChanged, this, &SessionPanel::cbSessionChange);
    connect(sbSignIn_, &QPushButton::clicked, this, &SessionPanel::sbSignInClick);
    connect(sbForgetSession_, &QPushButton::clicked, this, &SessionPanel::sbForgetSessionClick);
    UpdateButtons();
}

void SessionPanel::SetSessions(SessionFolders folders, SignInOpener signIn) {
    // Read before the list is rebuilt, since ListSessions resets the choice to none. Choose then
    // restores it, adding the name back if the new folders lack it.
    const std::string chosen = Session();
    folders_ = std::move(folders);
    signIn_ = std::move(signIn);
    // Where no sign-in window can be opened, a button that never works would only puzzle.
    sbSignIn_->setVisible(static_cast<bool>(signIn_));
    ListSessions();
    Choose(chosen);
}

void SessionPanel::SetUsable(bool usable) {
    usable_ = usable;
    UpdateButtons();
}

void SessionPanel::ListSessions() {
    // Blocked so that refilling the list never runs cbSessionChange, which could open the name
    // prompt.
    const QSignalBlocker quiet(cbSession_);
    cbSession_->clear();
    cbSession_->addItem(QStringLiteral("(none)"), QString());
    if (folders_) {
        for (const std::string& name : folders_->Names()) {
            cbSession_->addItem(NameShown(name), QString::fromStdString(name));
        }
    }
    // This item has no data, so Session() reads it as empty too.
    cbSession_->addItem(QStringLiteral("New session…"));
    cbSession_->setCurrentIndex(NoSession);
    lastChoice_ = NoSession;
}

std::string SessionPanel::Session() const {
    return cbSession_->currentData().toString().toStdString();
}

void SessionPanel::SetSession(const std::string& name) {
    Choose(name);
}

void SessionPanel::Choose(const std::string& name) {
    int index = NoSession;
    if (!name.empty()) {
        index = cbSession_->findData(QString::fromStdString(name));
        if (index < 0) {
            // Before "New session...", which stays last.
            index = cbSession_->count() - 1;
            cbSession_->insertItem(index, NameShown(name), QString::fromStdString(name));
        }
    }
    // Not blocked: when the index moves, cbSessionChange also runs, which records the same index
    // and updates the buttons.
    cbSession_->setCurrentIndex(index);
    lastChoice_ = index;
    UpdateButtons();
}

void SessionPanel::cbSessionChange() {
    const bool newSession = cbSession_->currentIndex() == cbSession_->count() - 1;
    if (!newSession) {
        lastChoice_ = cbSession_->currentIndex();
        UpdateButtons();
        return;
    }
    const std::string name = AskNewName();
    if (name.empty()) {
        // This moves off the last item, so the handler runs again and returns through the first
        // branch.
        cbSession_->setCurrentIndex(lastChoice_);
        return;
    }
    Choose(name);
}

std::string SessionPanel::AskNewName() {
    const QString answer = prompts_.AskText(QStringLiteral("New Session"),
                                            QStringLiteral("Name of the new session:"), QString());
    if (answer.isEmpty()) {
        return {};
    }
    // The name is checked in its stored UTF-8 form, so what is checked is exactly what is kept.
    const std::string name = StoreText(answer);
    if (const std::string problem = SessionNameProblem(name); !problem.empty()) {
        prompts_.Warning(QStringLiteral("\"%1\" cannot be used: %2.")
                             .arg(NameShown(name), QString::fromStdString(problem)));
        return {};
    }
    return name;
}

void SessionPanel::UpdateButtons() {
    const bool offered = usable_ && folders_.has_value();
    const bool chosen = offered && !Session().empty();
    cbSession_->setEnabled(offered);
    // address_ is called each time, so the button follows the address currently in the dialog.
    // Sign-in also needs an opener and an http address.
    sbSignIn_->setEnabled(chosen && signIn_ && HasHttpScheme(StoreText(address_())));
    sbForgetSession_->setEnabled(chosen);
}

void SessionPanel::sbSignInClick() {
    const std::string name = Session();
    if (name.empty() || !signIn_) {
        return;
    }
    if (const Result signedIn = signIn_(name, address_(), window()); !signedIn.Ok) {
        prompts_.Error(QString::fromStdString(signedIn.Error));
    }
}

void SessionPanel::sbForgetSessionClick() {
    const std::string name = Session();
    if (name.empty() || !folders_) {
        return;
    }
    const QString question =
        QStringLiteral("Forget the session \"%1\"?\r\rWhat the sites set in it is deleted; the "
                       "watches that use it must sign in again.")
            .arg(NameShown(name));
    if (!prompts_.AskYesNo(question)) {
        return;
    }
    // On failure, the item stays in the list and stays chosen.
    if (const Result forgotten = folders_->Forget(name); !forgotten.Ok) {
        prompts_.Error(QString::fromStdString(forgotten.Error));
        return;
    }
    // Blocked so that removing the current item cannot make "New session…" current and open the
    // prompt. Choose still sets lastChoice_ and the buttons itself.
    const QSignalBlocker quiet(cbSession_);
    cbSession_->removeItem(cbSession_->currentIndex());
    Choose({});
}

} // namespace zelmox
