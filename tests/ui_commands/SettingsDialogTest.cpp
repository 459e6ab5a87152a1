// The settings dialog, the folder chooser and the Edit menu's "Settings".
#include "CommandFixture.h"
#include "ui/dialogs/TfChooseDir.h"
#include "ui/dialogs/TfrmSettings.h"
#include "ui/main/SettingsCommands.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QStackedWidget>
#include <fstream>

namespace zelmox::test {
namespace {

// Given to the dialog as the per-user default snapshot folder, with its final slash; it is saved
// whenever no custom folder is used.
const std::string DefaultFolder = "/home/u/.local/share/zelmox/data/";

// Runs the settings dialog on its own copy of the settings, with a folder-making callback that
// records each folder it is asked for and refuses LockedFolder.
class SettingsDialogTest : public ::testing::Test {
protected:
    // The dialog edits the settings member, so tests read saved values from it;
    // BuildSettingsDisplay loads the record into the controls before any check.
    void Open(const TSettings& start) {
        settings = start;
        dialog = std::make_unique<TfrmSettings>(
            settings, DefaultFolder,
            [this](const std::string& folder) {
                madeFolders.push_back(folder);
                return folder == LockedFolder ? Result::Failure(LockedMessage) : Result::Success();
            },
            prompts, sounds);
        dialog->BuildSettingsDisplay();
    }
    template <typename T = QWidget> T* Get(const char* name) { return Control<T>(*dialog, name); }
    QLineEdit* Text(const char* name) { return Get<QLineEdit>(name); }
    QCheckBox* Box(const char* name) { return Get<QCheckBox>(name); }
    // The index of the first QStackedWidget found, which is taken as the dialog's page stack.
    int Page() { return dialog->findChild<QStackedWidget*>()->currentIndex(); }

    // The custom folder the dialog cannot make, and why.
    static constexpr const char* LockedFolder = "/srv/locked/";
    static constexpr const char* LockedMessage =
        "Cannot create \"/srv/locked/\": Permission denied";

    TSettings settings;
    std::vector<std::string> madeFolders;
    ScriptedPrompts prompts;
    RecordingSounds sounds;
    std::unique_ptr<TfrmSettings> dialog;
};

// Builds a record from four choices plus fixed values for every other field, so a save that loses
// a field shows up as a difference from it.
TSettings Stored(bool proxy, bool sounds, int descriptionType, bool customFolder) {
    TSettings stored;
    stored.HTTPPort = 8081;
    stored.UseProxySettings = proxy;
    stored.BasicAuthentication = true;
    stored.ProxyServer = "proxy.lan";
    stored.ProxyUsername = "ann";
    stored.ProxyPassword = "s3cret";
    stored.ProxyPort = 3128;
    stored.AutoDescriptionType = descriptionType;
    // 0 (never) among them.
    stored.FailedScansToTell = descriptionType * 5;
    stored.PlayNotifySounds = sounds;
    // The empty third entry and the non-UTF-8 fourth entry must both come back as they were.
    stored.Sound = {"/s/0.wav", "/s/1.wav", "", "/s/\xe9t\xe9.wav"};
    stored.SoundFinished = "/s/end.wav";
    stored.UseCCF = customFolder;
    // Without a custom folder the record holds the default folder.
    stored.CCF = customFolder ? "/srv/snap/" : DefaultFolder;
    stored.HostPauseMs = 2500;
    stored.HistoryMaxVersions = 7;
    stored.HistoryMaxDays = 0;
    stored.HistoryMaxMegabytes = 40;
    return stored;
}

// A record must load into the controls and save back equal, except description type 0, which ticks
// neither radio button and is saved as 2.
TEST_F(SettingsDialogTest, OpensFromTheRecordAndSavesItBackUnchanged) {
    const struct {
        TSettings stored;
        bool title, meta;
    } cases[] = {
        {Stored(false, false, 0, false), false, false},
        {Stored(true, true, 1, true), true, false},
        {Stored(true, false, 2, false), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.AutoDescriptionType);
        Open(c.stored);
        EXPECT_EQ(Page(), TfrmSettings::PageGeneral);
        EXPECT_TRUE(Get<QToolButton>("sbGeneral")->isChecked());
        const bool proxy = c.stored.UseProxySettings;
        EXPECT_EQ(Box("cbCBasicAuthentification")->isEnabled(), proxy);
        for (const char* name : {"eCUsername", "eCPassword", "eCServer", "eCProxyPort"}) {
            EXPECT_EQ(Text(name)->isEnabled(), proxy) << name;
            // Disabled proxy boxes take the dialog's Button colour and enabled ones are white.
            EXPECT_EQ(Text(name)->palette().color(QPalette::Base),
                      proxy ? QColor(Qt::white) : dialog->palette().color(QPalette::Button));
        }
        EXPECT_EQ(Text("eCServer")->text(), "proxy.lan") << "kept while no proxy is used";
        for (const char* name : {"eSoundName1", "eSoundPlay4", "sbChooseSoundFinished"}) {
            EXPECT_EQ(Get(name)->isEnabled(), c.stored.PlayNotifySounds) << name;
        }
        EXPECT_EQ(Text("eSoundFinished")->text(), "/s/end.wav");
        EXPECT_EQ(Get<QRadioButton>("cbADTitle")->isChecked(), c.title);
        EXPECT_EQ(Get<QRadioButton>("cbADMeta")->isChecked(), c.meta);
        EXPECT_EQ(Text("eCCFolder")->isEnabled(), c.stored.UseCCF);
        EXPECT_EQ(Text("eCCFolder")->text().toStdString(), c.stored.CCF);
        EXPECT_EQ(Get<QSpinBox>("seFailedScans")->value(), c.stored.FailedScansToTell);

        Get<QPushButton>("bSave")->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        TSettings expected = c.stored;
        expected.AutoDescriptionType = c.title ? 1 : 2;
        EXPECT_EQ(settings, expected) << "a sound path that is not UTF-8 is kept byte for byte";
    }
}

TEST_F(SettingsDialogTest, SaveCopiesEveryControl) {
    Open(Stored(false, false, 1, false));
    // The leading space is accepted and the port is saved as 8080.
    Text("eCHTTPPort")->setText(" 8080");
    Box("cbCUseProxy")->setChecked(true);
    Box("cbCBasicAuthentification")->setChecked(false);
    Text("eCUsername")->setText("bob");
    Text("eCPassword")->setText("pw");
    Text("eCServer")->setText("127.0.0.1");
    Text("eCProxyPort")->setText("8888");
    for (const char* name : {"cbGAutoscan", "cbGAutoSave", "cbPlaySounds"}) {
        Box(name)->setChecked(true);
    }
    // With auto description off, the chosen Meta button still saves type 2.
    Box("cbAutoDescription")->setChecked(false);
    Get<QRadioButton>("cbADMeta")->setChecked(true);
    Get<QSpinBox>("seFailedScans")->setValue(10);
    // Sound box names count from 1 while Sound indexes count from 0, so eSoundName3 sets Sound[2].
    Text("eSoundName3")->setText("/s/2.wav");
    Text("eSoundFinished")->setText("");
    Box("cbUseCCF")->setChecked(true);
    Text("eCCFolder")->setText("/srv/cache");
    dialog->bSaveClick();

    TSettings expected = Stored(true, true, 2, true);
    expected.HTTPPort = 8080;
    expected.BasicAuthentication = false;
    expected.ProxyUsername = "bob";
    expected.ProxyPassword = "pw";
    expected.ProxyServer = "127.0.0.1";
    expected.ProxyPort = 8888;
    expected.AutoScanAfterLoad = true;
    expected.AutoSave = true;
    expected.AutoDescription = false;
    expected.Sound[2] = "/s/2.wav";
    expected.SoundFinished = "";
    expected.CCF = "/srv/cache/";
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(Text("eCCFolder")->text(), "/srv/cache/") << "the text box shows the final /";
    // The callback is called once, with the custom folder after its slash is added.
    EXPECT_EQ(madeFolders, std::vector<std::string>{"/srv/cache/"});

    Open(expected);
    // Switching back to the default asks the callback for nothing and saves DefaultFolder.
    Box("cbUseCCF")->setChecked(false);
    dialog->bSaveClick();
    EXPECT_EQ(madeFolders.size(), 1U) << "the default folder is made when first needed";
    EXPECT_FALSE(settings.UseCCF);
    EXPECT_EQ(settings.CCF, DefaultFolder) << "no custom folder: the per-user default";
}

TEST_F(SettingsDialogTest, ValuesThatCannotBeSavedChangeNothing) {
    const struct {
        const char* field;
        QString text;
        bool proxy;
        QString message; // empty: saved
        int page;
        int port = 0; // saved: the HTTP and proxy ports then stored
        int proxyPort = 0;
    } cases[] = {
        {"eCHTTPPort", "80a", false, "'80a' is not a valid integer value", 1},
        {"eCHTTPPort", "70000", false, "The HTTP Port must be a number from 0 to 65535.", 1},
        {"eCHTTPPort", "65536", false, "The HTTP Port must be a number from 0 to 65535.", 1},
        {"eCHTTPPort", "65535", false, "", 0, 65535, 3128},
        {"eCProxyPort", "-1", true, "The proxy Port must be a number from 0 to 65535.", 1},
        {"eCProxyPort", "65536", true, "The proxy Port must be a number from 0 to 65535.", 1},
        {"eCProxyPort", "65535", true, "", 0, 8081, 65535},
        {"eCProxyPort", "x", false, "", 0, 8081, 3128},
        {"eCCFolder", " ", false,
         "Please enter the custom cache folder, or untick \"Use a custom cache folder\".", 0},
        {"eCCFolder", "/srv/locked", false, LockedMessage, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TSettings before = Stored(false, false, 1, true);
        Open(before);
        prompts.shown.clear();
        Box("cbCUseProxy")->setChecked(c.proxy);
        // Ticking auto-save gives a refused save something to drop, so equality with before proves
        // nothing was copied.
        Box("cbGAutoSave")->setChecked(true);
        Text(c.field)->setText(c.text);
        // Moving to the audio page first makes a switch to the field's page visible in Page().
        dialog->ShowPage(TfrmSettings::PageAudio);
        dialog->bSaveClick();
        if (c.message.isEmpty()) {
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(settings.HTTPPort, c.port);
            EXPECT_EQ(settings.ProxyPort, c.proxyPort) << "an unused port text keeps the port";
            continue;
        }
        EXPECT_EQ(prompts.Of(Kind::Error), QStringList{c.message});
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(settings, before);
        EXPECT_EQ(Page(), c.page);
        EXPECT_EQ(Text(c.field)->selectedText(), c.text);
    }
}

// Each limit spans 0 (none) to the most the settings file keeps; the pause is shown in seconds
// and kept in milliseconds.
TEST_F(SettingsDialogTest, RetentionAndPauseControlsSaveWithinTheirBounds) {
    // Entries past a bound are clamped, e.g. 100001 versions saves 100000 and -1 MB saves 0; a
    // pause of 0.1 s saves 100 ms and 60.1 s saves 60000, shown "60.0 s", while 0 shows its
    // special text.
    const struct {
        const char* Control;
        std::int32_t TSettings::*Field;
        double Set;
        std::int32_t Saved;
        QString Shown;
    } cases[] = {
        {"seHistoryVersions", &TSettings::HistoryMaxVersions, 0, 0, "no limit"},
        {"seHistoryVersions", &TSettings::HistoryMaxVersions, 100'001, 100'000, "100000 versions"},
        {"seHistoryDays", &TSettings::HistoryMaxDays, 1, 1, "1 days"},
        {"seHistoryDays", &TSettings::HistoryMaxDays, 36'501, 36'500, "36500 days"},
        {"seHistoryMegabytes", &TSettings::HistoryMaxMegabytes, -1, 0, "no limit"},
        {"seHistoryMegabytes", &TSettings::HistoryMaxMegabytes, 1'000'001, 1'000'000, "1000000 MB"},
        {"seHostPause", &TSettings::HostPauseMs, 0, 0, "none"},
        {"seHostPause", &TSettings::HostPauseMs, 0.1, 100, "0.1 s"},
        {"seHostPause", &TSettings::HostPauseMs, 60.1, 60'000, "60.0 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Control) + " " + std::to_string(c.Set));
        Open(Stored(false, false, 1, false));
        auto* box = Get<QAbstractSpinBox>(c.Control);
        // Only the pause uses a QDoubleSpinBox, in seconds; the other limits are whole numbers.
        if (auto* whole = qobject_cast<QSpinBox*>(box)) {
            whole->setValue(static_cast<int>(c.Set));
        } else {
            qobject_cast<QDoubleSpinBox*>(box)->setValue(c.Set);
        }
        EXPECT_EQ(box->text(), c.Shown);
        // Each box must have a label whose buddy it is.
        const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [box](const QLabel* label) {
            return label->buddy() == box;
        })) << "no label names it";
        dialog->bSaveClick();
        EXPECT_EQ(settings.*c.Field, c.Saved);
    }
}

TEST_F(SettingsDialogTest, ButtonsGoThroughThePorts) {
    Open(Stored(false, true, 1, true));
    // eSoundPlay2 plays Sound[1], the 1-based name for index 1, and the finished-sound button
    // plays SoundFinished.
    Get<QToolButton>("eSoundPlay2")->click();
    Get<QToolButton>("sbSoundFinished")->click();
    EXPECT_EQ(sounds.played, (QStringList{"/s/1.wav", "/s/end.wav"}));

    // Chooser answers are taken in order: the third box gets the file, and the empty second answer
    // means cancelled.
    prompts.openFiles = {"/snd/ding.wav", ""};
    Get<QToolButton>("eSoundChoose3")->click();
    Get<QToolButton>("eSoundChoose1")->click();
    EXPECT_EQ(Text("eSoundName3")->text(), "/snd/ding.wav");
    EXPECT_EQ(Text("eSoundName1")->text(), "/s/0.wav") << "a cancelled chooser changes nothing";

    prompts.folders = {"/srv/other/", ""};
    Get<QToolButton>("sbCCFolder")->click();
    Get<QToolButton>("sbCCFolder")->click();
    // The recorded folder prompts show each start folder: the first starts from the saved one and
    // the second from the first answer; the empty second answer keeps "/srv/other/".
    EXPECT_EQ(prompts.Of(Kind::Folder), (QStringList{"/srv/snap/", "/srv/other/"}));
    EXPECT_EQ(Text("eCCFolder")->text(), "/srv/other/");

    QSignalSpy help(dialog.get(), &TfrmSettings::HelpRequested);
    // The help button only emits HelpRequested with the page name.
    Get<QPushButton>("BitBtn1")->click();
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help.at(0).at(0).toString(), "settings.htm");
}

TEST_F(SettingsDialogTest, FolderChooserGivesTheSelectedFolderWithASlash) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("a/b"));
    const QString top = QString::fromStdString(dir.Folder());
    TfChooseDir chooser(top + "a/b");
    EXPECT_EQ(chooser.windowTitle(), "Choose Directory");
    EXPECT_EQ(chooser.SelectedFolder(), top + "a/b/");
    auto* path = chooser.findChild<QComboBox*>("cbPath");
    // The last item of cbPath is the folder itself and the one before it is its parent; emitting
    // activated directly stands in for picking it.
    ASSERT_EQ(path->currentText(), top + "a/b/");
    path->activated(path->count() - 2);
    EXPECT_EQ(chooser.SelectedFolder(), top + "a/");

    // Queued before Execute so it runs once the modal loop starts and closes the chooser, which
    // then returns an empty string.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(TfChooseDir::Execute(top, nullptr), "") << "cancelled";
}

class SettingsCommandTest : public CommandWindowTest {};

TEST_F(SettingsCommandTest, SaveReconnectsAndClearedHistoryStaysClearedOnCancel) {
    EXPECT_EQ(Action("Settings1")->shortcut(), QKeySequence(Qt::Key_F10));
    workspace->Settings().RecentlyCount = 2;
    // SpeedButton1 asks twice: No leaves the history, and Yes clears RecentlyCount at once, so it
    // stays 0 even though the dialog is then cancelled and the port "1" is discarded.
    prompts.yesNo = {false, true};
    OnDialog<TfrmSettings>([](TfrmSettings& dialog) {
        Control<QPushButton>(dialog, "SpeedButton1")->click();
        Control<QPushButton>(dialog, "SpeedButton1")->click();
        Control<QLineEdit>(dialog, "eCHTTPPort")->setText("1");
        Control<QPushButton>(dialog, "bCancel")->click();
    });
    Action("Settings1")->trigger();
    EXPECT_EQ(prompts.Of(Kind::YesNo), (QStringList{"Are you sure?", "Are you sure?"}));
    EXPECT_EQ(workspace->Settings().RecentlyCount, 0);
    EXPECT_EQ(workspace->Settings().HTTPPort, 80);

    OnDialog<TfrmSettings>([](TfrmSettings& dialog) {
        Control<QCheckBox>(dialog, "cbCUseProxy")->setChecked(true);
        Control<QLineEdit>(dialog, "eCServer")->setText("127.0.0.1");
        Control<QLineEdit>(dialog, "eCProxyPort")->setText("3129");
        Control<QPushButton>(dialog, "bSave")->click();
    });
    // After Save, the web client uses the new proxy right away, and the record is read back from
    // the config file below.
    window->findChild<SettingsCommands*>()->Settings1Click();
    EXPECT_EQ(workspace->WebClient().Connection().ProxyServer, "127.0.0.1");
    EXPECT_EQ(workspace->WebClient().Connection().ProxyPort, 3129);
    // Saved in the file at once, for zelmox-cli and the next start.
    TSettings stored;
    MainWindowValues values;
    LoadSettings(paths, stored, values);
    EXPECT_EQ(stored.ProxyServer, "127.0.0.1");
    EXPECT_EQ(stored.ProxyPort, 3129);
}

// A custom snapshot folder is made when the settings are saved; one that cannot be made is named,
// and the dialog stays open for another.
// The retention and the pause reach the file under the keys zelmox-cli reads, and the scans.
TEST_F(SettingsCommandTest, RetentionAndPauseAreWrittenToTheFileAndApplied) {
    OnDialog<TfrmSettings>([](TfrmSettings& dialog) {
        // Opens the history page; 1.5 s must reach the scans as 1500 ms.
        Control<QToolButton>(dialog, "sbHistory")->click();
        Control<QSpinBox>(dialog, "seHistoryVersions")->setValue(20);
        Control<QSpinBox>(dialog, "seHistoryDays")->setValue(0);
        Control<QSpinBox>(dialog, "seHistoryMegabytes")->setValue(64);
        Control<QDoubleSpinBox>(dialog, "seHostPause")->setValue(1.5);
        Control<QPushButton>(dialog, "bSave")->click();
    });
    window->findChild<SettingsCommands*>()->Settings1Click();
    EXPECT_EQ(workspace->ScanLimitsInUse().HostPause, std::chrono::milliseconds(1500));
    std::ifstream file(paths.ConfigFile);
    // Reads the whole config file, which must contain the [History] lines in this order and the
    // pause line.
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    for (const char* line :
         {"[History]\nMaxVersions=20\nMaxDays=0\nMaxMegabytes=64\n", "HostPauseMs=1500\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }
}

TEST_F(SettingsCommandTest, SaveMakesTheCustomSnapshotFolderOrRefusesIt) {
    // "plain" is a regular file, so "plain/snaps/" cannot be made, while "new/snaps" has to be
    // made along with its missing parent.
    const std::string blocked = dir.File("plain") + "/snaps/";
    const std::string wanted = dir.File("new/snaps") + "/";
    { std::ofstream(dir.File("plain")) << "a file, not a folder"; }
    bool stayedOpen = false;
    OnDialog<TfrmSettings>([&](TfrmSettings& dialog) {
        Control<QCheckBox>(dialog, "cbUseCCF")->setChecked(true);
        auto* folder = Control<QLineEdit>(dialog, "eCCFolder");
        folder->setText(QString::fromStdString(blocked));
        Control<QPushButton>(dialog, "bSave")->click();
        // Read between the two saves: the refused save must leave the dialog open for a second
        // try.
        stayedOpen = dialog.isVisible();
        folder->setText(QString::fromStdString(wanted));
        Control<QPushButton>(dialog, "bSave")->click();
    });
    window->findChild<SettingsCommands*>()->Settings1Click();
    EXPECT_TRUE(stayedOpen);
    const QStringList errors = prompts.Of(Kind::Error);
    // Only the first save fails; the second creates the folder and stores it with its slash.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Cannot create the snapshot folder \"" +
                                     QString::fromStdString(blocked) + "\": "))
        << errors[0].toStdString();
    EXPECT_TRUE(std::filesystem::is_directory(wanted));
    EXPECT_TRUE(workspace->Settings().UseCCF);
    EXPECT_EQ(workspace->Settings().CCF, wanted);
}

} // namespace
} // namespace zelmox::test
