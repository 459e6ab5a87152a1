#pragma once

#include "core/base/Clock.h"
#include "core/list/Watch.h"
#include "scan/ContentFetch.h"
#include "settings/SessionFolders.h"
#include "ui/common/Ports.h"

#include <QDialog>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QWidget;

namespace zelmox {

struct TSettings;
class CheckEveryField;
class SessionPanel;
class VisibleTextPanel;

// What the dialog opens beside itself: the help, and the sessions a watch whose scripts run may
// be rendered in, with the sign-in window. Without sessions the session controls stay disabled.
struct WatchDialogOpeners {
    HelpOpener ShowHelp;
    std::optional<SessionFolders> Sessions;
    SignInOpener SignIn;
};

// The add/edit watch dialog: address, description, detection method, keywords or the visible
// text's filters, the manual flag, whether the page's scripts run and in which session, and the
// text the page must show. OK checks that the address
// can be opened (a web address is fetched from the program's sources, without freezing the
// window) and may take the description from the page.
class TfrmAddWatch : public QDialog {
    Q_OBJECT

public:
    TfrmAddWatch(const TSettings& settings, ContentSources sources, UserPrompts& prompts,
                 QWidget* parent = nullptr);

    // Fills the controls from a watch being edited.
    void Fill(const TWatch& watch);
    // Description, address, scan type, keywords (keyword scan only), filters (visible-text scan
    // only), the manual flag, whether the scripts run, the session (only when they run) and the
    // text the page must show.
    void ReadResult(TWatch& watch) const;

    // What "&Help" opens the help with; without one the button stays disabled.
    void SetHelpOpener(HelpOpener showHelp);
    void SetSessions(SessionFolders folders, SignInOpener signIn);

    // The dialog's handlers, public for the tests that drive them.
    void ePageAddressExit();
    void CheckFileType(bool resetMethod);
    void rbScanType1Click();
    void sbAddKeywordClick();
    void eKeywordKeyPress();
    void sbDelKeywordClick();
    void sbGetLocalFileClick();
    void bOKClick();
    void BitBtn1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    int CheckedScanType() const;
    // The session chosen; none unless the page's scripts run, since only a rendered page is
    // loaded in one.
    std::string ChosenSession() const;
    bool AddKeyword();
    // Into the list in its sorted place, unless it is there already in any letter case.
    bool InsertKeyword(const QString& keyword);
    bool OkRuleHolds() const;
    void SetChecking(bool checking);
    void OnPageFetched(const FetchResult& result);
    // The dialog's size fits the method's panel.
    void FitSize();

    const TSettings& settings_;
    UserPrompts& prompts_;
    ContentSources sources_;
    QLineEdit* eDescription_ = nullptr;
    QLineEdit* ePageAddress_ = nullptr;
    QToolButton* sbGetLocalFile_ = nullptr;
    QRadioButton* rbScanType_[5] = {};
    QButtonGroup* scanTypes_ = nullptr;
    QWidget* pKeywords_ = nullptr;
    QLineEdit* eKeyword_ = nullptr;
    QListWidget* lbKeywords_ = nullptr;
    VisibleTextPanel* pFilters_ = nullptr;
    QCheckBox* cbManual_ = nullptr;
    QCheckBox* cbRender_ = nullptr;
    SessionPanel* pSession_ = nullptr;
    QLineEdit* eMustContain_ = nullptr;
    CheckEveryField* checkEvery_ = nullptr;
    QSpinBox* seSeenBefore_ = nullptr;
    QLabel* checking_ = nullptr;
    QPushButton* BitBtn1_ = nullptr;
    QPushButton* bOK_ = nullptr;
    QPushButton* bCancel_ = nullptr;
    // The address as it stood when the dialog opened or the field was last left.
    QString addressAtLastExit_;
    // Filled with an existing watch, rather than adding a new one.
    bool editsWatch_ = false;
    ContentFetch* fetch_ = nullptr;
    HelpOpener showHelp_;
};

// Shows the dialog to add a watch; the record's Address is empty when the user cancelled.
TWatch ExecuteAddWatch(const TSettings& settings, ContentSources sources, UserPrompts& prompts,
                       QWidget* parent, const WatchDialogOpeners& openers);

// Shows the dialog to edit a watch; the record's Address is empty when the user cancelled. A new
// address or scan type starts the watch's record afresh; AddressMD5 always follows the result.
TWatch ExecuteEditWatch(const TWatch& watch, const TSettings& settings, ContentSources sources,
                        UserPrompts& prompts, const Clock& clock, QWidget* parent,
                        const WatchDialogOpeners& openers);

} // namespace zelmox
