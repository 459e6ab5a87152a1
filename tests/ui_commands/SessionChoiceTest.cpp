// The add/edit dialog's session controls: which sessions it offers, naming a new one, signing in
// and forgetting, and what the watch keeps.
#include "CommandFixture.h"
#include "ScriptedContentSource.h"
#include "TempDir.h"
#include "scan/HttpClient.h"
#include "settings/SessionFolders.h"
#include "settings/Settings.h"

#include <QComboBox>
#include <filesystem>

namespace zelmox::test {
namespace {

using Kind = ScriptedPrompts::Kind;

// Builds the add/edit dialog on its own settings, prompts, HTTP client and scripted renderer over
// a temporary folder; SetUp creates the "shop" and "bank" session folders.
class SessionChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"shop", "bank"}) {
            ASSERT_TRUE(Sessions().Open(name).Outcome.Ok) << name;
        }
    }

    // A new SessionFolders is made on each call over the sessions folder, so every call reflects
    // the folders on disk at that moment, for example after a session is forgotten.
    SessionFolders Sessions() const { return SessionFolders(dir.File("sessions")); }

    // Each call replaces and destroys any earlier dialog; the sign-in callback records the session
    // and address and returns signInResult, whose default value raises no prompt.
    TfrmAddWatch& Open(const TWatch* watch = nullptr) {
        dialog =
            std::make_unique<TfrmAddWatch>(settings, ContentSources{&client, &rendering}, prompts);
        dialog->SetSessions(Sessions(),
                            [this](const std::string& session, const QString& address, QWidget*) {
                                signIns.emplace_back(session, address);
                                return signInResult;
                            });
        // The watch is filled after SetSessions, with the session list already in place.
        if (watch != nullptr) {
            dialog->Fill(*watch);
        }
        dialog->show();
        return *dialog;
    }

    QComboBox* Choice() { return Control<QComboBox>(*dialog, "cbSession"); }
    QPushButton* SignIn() { return Control<QPushButton>(*dialog, "sbSignIn"); }
    QPushButton* Forget() { return Control<QPushButton>(*dialog, "sbForgetSession"); }
    QCheckBox* Scripts() { return Control<QCheckBox>(*dialog, "cbRender"); }
    QStringList Listed() {
        QStringList items;
        for (int i = 0; i < Choice()->count(); ++i) {
            items << Choice()->itemText(i);
        }
        return items;
    }
    // An unknown text makes findText return -1, which leaves no item chosen; choosing "New
    // session…" asks for a name at once.
    void ChooseItem(const QString& text) { Choice()->setCurrentIndex(Choice()->findText(text)); }
    // The dialog writes into a fresh TWatch, so only the fields it sets are seen.
    TWatch Result() const {
        TWatch watch;
        dialog->ReadResult(watch);
        return watch;
    }

    TempDir dir;
    TSettings settings;
    ScriptedPrompts prompts;
    HttpClient client;
    ScriptedContentSource rendering;
    std::unique_ptr<TfrmAddWatch> dialog;
    std::vector<std::pair<std::string, QString>> signIns;
    zelmox::Result signInResult;
};

TEST_F(SessionChoiceTest, KeptSessionsAreOfferedOnlyWhileTheScriptsRun) {
    Open();
    // SetUp made "shop" before "bank", yet the list shows bank first, so kept sessions are sorted
    // by name between "(none)" and "New session…".
    EXPECT_EQ(Listed(), (QStringList{"(none)", "bank", "shop", "New session…"}));
    Field(*dialog, "ePageAddress")->setText("http://127.0.0.1/account");
    EXPECT_FALSE(Choice()->isEnabled());

    Scripts()->setChecked(true);
    EXPECT_TRUE(Choice()->isEnabled());
    ChooseItem("shop");
    EXPECT_EQ(Result().Session, "shop");

    // Only a rendered page is loaded in a session: none is stored without the scripts.
    Scripts()->setChecked(false);
    EXPECT_FALSE(Choice()->isEnabled());
    EXPECT_FALSE(SignIn()->isEnabled());
    EXPECT_FALSE(Forget()->isEnabled());
    // "shop" was chosen, but with the scripts unticked the result stores no session.
    EXPECT_EQ(Result().Session, "");
}

TEST_F(SessionChoiceTest, NewSessionNameFollowsTheNameRule) {
    const struct {
        const char* Answer;
        const char* Chosen;
        bool Warned;
    } cases[] = {
        {"work", "work", false},   {"", "bank", false}, // cancelled: the earlier choice stays
        {"../work", "bank", true}, {".work", "bank", true},
        {"a/b", "bank", true},     {"tab\there", "bank", true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.Answer);
        prompts.shown.clear();
        Open();
        Scripts()->setChecked(true);
        ChooseItem("bank");
        // The name is queued before "New session…" is chosen, because choosing it prompts right
        // away.
        prompts.texts.push_back(QString::fromUtf8(each.Answer));
        ChooseItem("New session…");
        EXPECT_EQ(Result().Session, each.Chosen);
        EXPECT_EQ(prompts.Of(Kind::Warning).size(), each.Warned ? 1 : 0);
        if (each.Warned) {
            EXPECT_TRUE(prompts.Of(Kind::Warning)
                            .front()
                            .toStdString()
                            .ends_with(": " + SessionNameProblem(each.Answer) + "."))
                << prompts.Of(Kind::Warning).front().toStdString();
        }
    }
    // A name given stays offered, before "New session…", without a folder yet.
    EXPECT_FALSE(std::filesystem::exists(dir.File("sessions/work")));
}

TEST_F(SessionChoiceTest, EditedWatchKeepsItsSessionAndMustContain) {
    TWatch watch = StoredWatch("http://127.0.0.1/account", ScanEntireFile).Watch;
    watch.Render = 1;
    watch.Session = "club";
    watch.MustContain = "Welcome back";
    Open(&watch);
    // "club" has no folder, yet it is offered after the kept sessions and before "New session…".
    EXPECT_EQ(Listed(), (QStringList{"(none)", "bank", "shop", "club", "New session…"}));
    EXPECT_EQ(Result().Session, "club");
    EXPECT_EQ(Result().MustContain, "Welcome back");

    Field(*dialog, "eMustContain")->setText("Balance");
    // Choosing "(none)" clears the session but keeps the edited MustContain text.
    ChooseItem("(none)");
    EXPECT_EQ(Result().Session, "");
    EXPECT_EQ(Result().MustContain, "Balance");
}

// "Find changing parts" loads the page as the watch's scans will: rendered in the chosen session.
TEST_F(SessionChoiceTest, ChangingPartsAreLookedForInTheChosenSession) {
    Open();
    Field(*dialog, "ePageAddress")->setText("http://127.0.0.1/account");
    Scripts()->setChecked(true);
    ChooseItem("bank");
    // Only the chosen "bank" session gets a rendered page, and "shop" is never opened.
    Control<QPushButton>(*dialog, "bFindChangingParts")->click();
    EXPECT_NE(rendering.Session("bank"), nullptr);
    EXPECT_EQ(rendering.Session("shop"), nullptr);
}

TEST_F(SessionChoiceTest, SignInNeedsASessionAndAWebAddress) {
    Open();
    Scripts()->setChecked(true);
    auto* address = Field(*dialog, "ePageAddress");
    address->setText("http://127.0.0.1/account");
    // Sign-in needs a chosen session and a web address: it stays disabled with no session, with a
    // local file path and with an empty address.
    EXPECT_FALSE(SignIn()->isEnabled()) << "no session";
    ChooseItem("shop");
    EXPECT_TRUE(SignIn()->isEnabled());
    address->setText("/home/user/notes.txt");
    EXPECT_FALSE(SignIn()->isEnabled()) << "a local file";
    address->clear();
    EXPECT_FALSE(SignIn()->isEnabled()) << "no address";

    address->setText("http://127.0.0.1/account");
    SignIn()->click();
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_EQ(signIns[0], (std::pair<std::string, QString>{"shop", "http://127.0.0.1/account"}));
    EXPECT_TRUE(prompts.shown.empty());

    // A failing sign-in result is shown as an error with exactly its message.
    signInResult = zelmox::Result::Failure("the session folder is open to others");
    SignIn()->click();
    EXPECT_EQ(prompts.Of(Kind::Error), QStringList{"the session folder is open to others"});
}

TEST_F(SessionChoiceTest, ForgetAsksThenDeletesTheFolder) {
    const std::string folder = dir.File("sessions/shop");
    // A file inside the folder shows that forgetting removes a non-empty folder, contents
    // included.
    WriteFile(folder + "/Cookies", "kept");
    Open();
    Scripts()->setChecked(true);
    ChooseItem("shop");

    prompts.yesNo.push_back(false);
    Forget()->click();
    EXPECT_TRUE(std::filesystem::exists(folder)) << "No keeps it";
    EXPECT_EQ(Result().Session, "shop");

    prompts.yesNo.push_back(true);
    Forget()->click();
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(Result().Session, "");
    // Once forgotten, "shop" is no longer listed and no session is chosen, so Forget is disabled.
    EXPECT_EQ(Listed(), (QStringList{"(none)", "bank", "New session…"}));
    EXPECT_FALSE(Forget()->isEnabled());
    EXPECT_EQ(prompts.Of(Kind::YesNo).size(), 2);
}

} // namespace
} // namespace zelmox::test
