/*
 * Tests loading and saving the settings INI file into a TSettings record and the main window's
 * values, using a config file, data folder and saves folder inside a temporary folder. Loading
 * replaces whatever the records held, clamps or replaces out-of-range numbers, and lets the stored
 * data folder count only with UseCCF. Saving writes a fixed order into a fresh file. It updates an
 * existing file in place, so hand-written lines, stale sections and row colours survive.
 */
#include "settings/SettingsFile.h"

#include "TempDir.h"
#include "settings/RecentFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace zelmox {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

class SettingsFileTest : public ::testing::Test {
protected:
    // dir_ is declared before paths_, so it is constructed before the paths are built from it.
    SettingsFileTest()
        : paths_{dir_.File("config/zelmox/zelmox.ini"), dir_.Folder() + "share/data/",
                 dir_.Folder() + "share/saves/"} {}

    // Replaces the config file's whole text before each load, so repeated calls in one test do not
    // pile up keys.
    void Load(const std::string& text) {
        std::filesystem::create_directories(dir_.File("config/zelmox"));
        WriteFile(paths_.ConfigFile, text);
        ASSERT_TRUE(LoadSettings(paths_, settings_, window_).Ok);
    }

    // Saves and returns the file's text; a failed save is recorded as a test failure and whatever
    // is on disk is returned anyway.
    std::string SaveAndRead() {
        const Result result = SaveSettings(paths_, settings_, window_);
        EXPECT_TRUE(result.Ok) << result.Error;
        return ReadFile(paths_.ConfigFile);
    }

    TempDir dir_;
    SettingsPaths paths_;
    TSettings settings_;
    MainWindowValues window_;
};

TEST_F(SettingsFileTest, NoFileGivesEveryDefault) {
    settings_.HTTPPort = 1; // loading must replace whatever the record held
    ASSERT_TRUE(LoadSettings(paths_, settings_, window_).Ok);

    // The window defaults in field order end with an Interval of 900000 ms, which is fifteen
    // minutes.
    EXPECT_EQ(window_, (MainWindowValues{100, 10, 865, 300, "", 900000}));
    EXPECT_EQ(settings_.HTTPPort, 80);
    EXPECT_FALSE(settings_.UseProxySettings);
    EXPECT_FALSE(settings_.BasicAuthentication);
    EXPECT_EQ(settings_.ProxyPort, 8080);
    EXPECT_FALSE(settings_.AutoScanAfterLoad);
    EXPECT_FALSE(settings_.AutoSave);
    EXPECT_TRUE(settings_.AutoDescription);
    EXPECT_EQ(settings_.AutoDescriptionType, 1);
    EXPECT_FALSE(settings_.PlayNotifySounds);
    // Both remembered save folders default to the saves folder, and CCF defaults to the data
    // folder.
    EXPECT_EQ(settings_.LastCompareSaveDir, paths_.SavesFolder);
    EXPECT_EQ(settings_.LastSaveLocation, paths_.SavesFolder);
    EXPECT_FALSE(settings_.UseCCF);
    EXPECT_EQ(settings_.CCF, paths_.DataFolder);
    EXPECT_EQ(settings_.RowColour,
              (std::array<std::uint32_t, 5>{14544605, 14544622, 14540270, 15654382, 15658734}));
    EXPECT_EQ(settings_.RecentlyCount, 0);
}

TEST_F(SettingsFileTest, StoredFolderIsIgnoredWithoutUseCCFAndTheDefaultIsWrittenBack) {
    Load("[CCF]\nUseCCF=0\nCCF=/mnt/snap/\n");
    // With UseCCF=0, the stored /mnt/snap/ is replaced by the data folder on load, and saving
    // writes that folder over it.
    EXPECT_EQ(settings_.CCF, paths_.DataFolder);
    EXPECT_EQ(DataFolderInUse(settings_, paths_), paths_.DataFolder);
    const std::string text = SaveAndRead();
    EXPECT_NE(text.find("[CCF]\nUseCCF=0\nCCF=" + paths_.DataFolder + "\n"), std::string::npos)
        << text;
}

TEST_F(SettingsFileTest, CustomFolderIsUsedExactlyAsStored) {
    // No trailing slash is added to a custom folder.
    Load("[CCF]\nUseCCF=1\nCCF=/mnt/snap\n");
    EXPECT_EQ(settings_.CCF, "/mnt/snap");
    EXPECT_EQ(DataFolderInUse(settings_, paths_), "/mnt/snap");
}

TEST_F(SettingsFileTest, IntervalOfZeroOrLessOrNotANumberReadsAsFifteenMinutes) {
    // Zero, negative and non-numeric intervals all become 900000; a positive one is kept.
    const std::pair<std::string, std::int32_t> cases[] = {
        {"240000", 240000}, {"0", 900000}, {"-5", 900000}, {"soon", 900000}};
    for (const auto& [text, expected] : cases) {
        Load("[Scan]\nInterval=" + text + "\n");
        EXPECT_EQ(window_.Interval, expected) << text;
    }
}

TEST_F(SettingsFileTest, OnlyRecentlyCountEntriesAreReadAndTheCountIsClamped) {
    std::string recent;
    for (int n = 1; n <= 25; ++n) {
        recent += "[Recent" + std::to_string(n) + "]\nPath=/f" + std::to_string(n) + "\n";
    }
    // With a count of 2, only [Recent1] and [Recent2] are read, though 25 sections exist.
    Load("[Main]\nRecentlyCount=2\n" + recent);
    EXPECT_EQ(RecentFileList(settings_), (std::vector<std::string>{"/f1", "/f2"}));
    EXPECT_EQ(settings_.Recent[2], "");

    // A count above 20 is clamped to 20, and the twentieth slot is filled from [Recent20].
    Load("[Main]\nRecentlyCount=25\n" + recent);
    EXPECT_EQ(settings_.RecentlyCount, 20);
    EXPECT_EQ(settings_.Recent[19], "/f20");

    // A negative count reads as 0, and no slot is filled.
    Load("[Main]\nRecentlyCount=-3\n" + recent);
    EXPECT_EQ(settings_.RecentlyCount, 0);
    EXPECT_EQ(settings_.Recent[0], "");
}

TEST_F(SettingsFileTest, FreshFileIsWrittenInTheFixedOrderWithoutRowColours) {
    // Starts from defaults with no file on disk, so the save writes the whole file in its fixed
    // order.
    settings_ = DefaultSettings(paths_);
    settings_.ProxyPassword = "pw";
    settings_.Sound[3] = "/s/4.wav";
    settings_.RecentlyCount = 2;
    // There are three paths but a count of 2, so only the first two get [RecentN] sections. The
    // text also has no row colour section and none of the later numbers.
    settings_.Recent = {"/a.zelmox", "/b.zelmox", "/stale.zelmox"};
    window_.DefaultFilename = "/a.zelmox";

    const std::string saves = paths_.SavesFolder;
    const std::string data = paths_.DataFolder;
    EXPECT_EQ(
        SaveAndRead(),
        "[Main]\nTop=100\nLeft=10\nWidth=865\nHeight=300\nDefaultFilename=/a.zelmox\n"
        "LastCompareSaveDir=" +
            saves + "\nLastSaveLocation=" + saves +
            "\n"
            "RecentlyCount=2\n\n"
            "[Scan]\nInterval=900000\n\n"
            "[Connection]\nHTTPPort=80\nUseProxySettings=0\nBasicAuthentication=0\n"
            "ProxyPassword=pw\nProxyUsername=\nProxyServer=\nProxyPort=8080\n\n"
            "[General]\nAutoScanAfterLoad=0\nAutoSave=0\nAutoDescription=1\n"
            "AutoDescriptionType=1\n\n"
            "[Audio]\nPlayNotifySounds=0\nSound1=\nSound2=\nSound3=\nSound4=/s/4.wav\nSound5=\n"
            "SoundFinished=\n\n"
            "[CCF]\nUseCCF=0\nCCF=" +
            data +
            "\n\n"
            "[Recent1]\nPath=/a.zelmox\n\n"
            "[Recent2]\nPath=/b.zelmox\n");
}

TEST_F(SettingsFileTest, SavedValuesLoadBackUnchanged) {
    TSettings saved = DefaultSettings(paths_);
    saved.HTTPPort = 8081;
    saved.UseProxySettings = saved.BasicAuthentication = true;
    saved.ProxyPassword = "p w";
    saved.ProxyUsername = "user";
    saved.ProxyServer = "proxy.local";
    saved.ProxyPort = 3128;
    saved.AutoScanAfterLoad = saved.AutoSave = saved.PlayNotifySounds = true;
    saved.AutoDescription = false;
    saved.AutoDescriptionType = 2;
    // Zero is not the default of FailedScansToTell, so it is written and must read back as 0.
    saved.FailedScansToTell = 0;
    saved.Sound = {"/1.wav", "/2.wav", "/3.wav", "/4.wav"};
    saved.SoundFinished = "/done.wav";
    saved.RecentlyCount = 1;
    saved.Recent[0] = "/w.zelmox";
    saved.LastCompareSaveDir = "/cmp/";
    saved.LastSaveLocation = "/sv/";
    saved.UseCCF = true;
    saved.CCF = "/cache/";
    const MainWindowValues savedWindow{5, 6, 700, 400, "/w.zelmox", 120000};
    settings_ = saved;
    window_ = savedWindow;
    SaveAndRead();

    TSettings loaded;
    MainWindowValues loadedWindow;
    ASSERT_TRUE(LoadSettings(paths_, loaded, loadedWindow).Ok);
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(loadedWindow, savedWindow);
}

// The numbers added after the first keys (failed scans to tell of, how much history is kept)
// are written once chosen, so that a file of earlier versions' keys stays as it was until then; a
// negative one reads as 0 (never, no limit, no pause), one past its most as the most.
TEST_F(SettingsFileTest, LaterNumbersAreWrittenOnlyWhenChosen) {
    const struct {
        const char* Section;
        const char* Key;
        // Points to the TSettings member the key fills, so one loop covers all five keys.
        std::int32_t TSettings::*Field;
        int Default;
        int Most;
    } keys[] = {
        {"General", "FailedScansToTell", &TSettings::FailedScansToTell, 3, 99},
        {"History", "MaxVersions", &TSettings::HistoryMaxVersions, 100, 100'000},
        {"History", "MaxDays", &TSettings::HistoryMaxDays, 365, 36'500},
        {"History", "MaxMegabytes", &TSettings::HistoryMaxMegabytes, 500, 1'000'000},
        {"Connection", "HostPauseMs", &TSettings::HostPauseMs, 0, 60'000},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.Key);
        const std::string section = std::string("[") + key.Section + "]\n" + key.Key;
        // An absent key gives the default, -2 reads as 0, and one past Most reads as Most; for
        // HostPauseMs the default is 0 as well.
        const std::pair<std::string, int> reads[] = {
            {"", key.Default},
            {section + "=7\n", 7},
            {section + "=-2\n", 0},
            {section + "=" + std::to_string(key.Most) + "\n", key.Most},
            {section + "=" + std::to_string(key.Most + 1) + "\n", key.Most}};
        for (const auto& [file, expected] : reads) {
            Load(file);
            EXPECT_EQ(settings_.*key.Field, expected) << file;
        }
        std::filesystem::remove(paths_.ConfigFile);
        settings_ = DefaultSettings(paths_);
        // A fresh save from defaults leaves the key out entirely.
        EXPECT_EQ(SaveAndRead().find(key.Key), std::string::npos);
        settings_.*key.Field = 5;
        // Once the value differs from the default, the key is written.
        EXPECT_NE(SaveAndRead().find(std::string(key.Key) + "=5\n"), std::string::npos);
        // Back to the default: the file says so, rather than keeping the earlier choice.
        settings_.*key.Field = key.Default;
        // The file from the previous save already holds the key, so setting the default back still
        // writes it.
        EXPECT_NE(SaveAndRead().find(std::string(key.Key) + "=" + std::to_string(key.Default)),
                  std::string::npos);
        // Removed so that the next key starts without a file.
        std::filesystem::remove(paths_.ConfigFile);
    }
}

TEST_F(SettingsFileTest, NamesMatchWithoutCaseAndEmptyStringsStayEmpty) {
    // Sections and keys match regardless of case and values are trimmed. LastSaveLocation= and
    // CCF= stay empty instead of falling back to the default folders, and usecCF=1 lets the empty
    // CCF stand.
    Load("[MAIN]\n top = 42 \nLastSaveLocation=\n[connection]\nproxyserver=\t host \n"
         "[ccf]\nusecCF=1\nCCF=\n");
    EXPECT_EQ(window_.Top, 42);
    EXPECT_EQ(settings_.ProxyServer, "host");
    EXPECT_EQ(settings_.LastSaveLocation, "");
    EXPECT_EQ(settings_.CCF, "");

    // Saving updates the keys where they are instead of adding sections spelt differently.
    const std::string text = SaveAndRead();
    // Keys missing from [MAIN], such as Left, are appended after its last existing key.
    EXPECT_EQ(text.rfind("[MAIN]\ntop=42\nLastSaveLocation=\nLeft=10\n", 0), 0u) << text;
    EXPECT_NE(text.find("[connection]\nproxyserver=host\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("[Main]"), std::string::npos) << text;
    EXPECT_EQ(text.find("[CCF]"), std::string::npos) << text;
}

TEST_F(SettingsFileTest, LinesTheProgramDoesNotOwnSurviveASave) {
    Load("; hand-written notes\n[Main]\nPlugin=keep me\nRecentlyCount=1\n"
         "[Recent1]\nPath=/one\n[Recent2]\nPath=/old two\n"
         "[RowColour]\nRowColour1=255\n[Mine]\nX=1\n");
    // RowColour1 comes from the file, while RowColour2 is absent and keeps its default.
    EXPECT_EQ(settings_.RowColour[0], 255u);
    EXPECT_EQ(settings_.RowColour[1], 14544622u);
    settings_.RowColour[1] = 1; // row colours change only by editing the file

    const std::string text = SaveAndRead();
    // The unknown Plugin key stays where it was.
    EXPECT_EQ(text.rfind("; hand-written notes\n[Main]\nPlugin=keep me\nRecentlyCount=1\n", 0), 0u)
        << text;
    // [Recent2] stays although the count is 1, and the row colour section is kept as it was read:
    // the change to RowColour[1] is not written.
    EXPECT_NE(text.find("[Recent1]\nPath=/one\n[Recent2]\nPath=/old two\n"
                        "[RowColour]\nRowColour1=255\n[Mine]\nX=1\n"),
              std::string::npos)
        << text;
}

TEST_F(SettingsFileTest, FailedSaveIsReportedWithTheFileName) {
    // A file named config stands where the config folder must be made, so the save cannot reach
    // zelmox.ini and that file is left as it was.
    WriteFile(dir_.File("config"), "not a folder");
    const Result result = SaveSettings(paths_, settings_, window_);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Error.rfind("Unable to write to " + paths_.ConfigFile, 0), 0u) << result.Error;
    EXPECT_EQ(ReadFile(dir_.File("config")), "not a folder");
}

TEST_F(SettingsFileTest, AnUnreadableFileGivesDefaultsAndIsNotOverwritten) {
    // A folder in the file's place is unreadable even for root.
    std::filesystem::create_directories(paths_.ConfigFile);
    // The load fails but still leaves every value at its default.
    EXPECT_FALSE(LoadSettings(paths_, settings_, window_).Ok);
    EXPECT_EQ(settings_, DefaultSettings(paths_));

    const Result saved = SaveSettings(paths_, settings_, window_);
    EXPECT_FALSE(saved.Ok);
    EXPECT_EQ(saved.Error.rfind("Unable to write to " + paths_.ConfigFile, 0), 0u) << saved.Error;
    // The save does not replace the folder in the file's place.
    EXPECT_TRUE(std::filesystem::is_directory(paths_.ConfigFile));
}

} // namespace
} // namespace zelmox
