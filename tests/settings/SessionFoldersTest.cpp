// Sessions keep what sites know of a signed-in user: their names stay inside the sessions folder,
// and their folders stay private and are never reached through a link.
#include "settings/SessionFolders.h"

#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmox {
namespace {

using test::FileExists;
using test::WriteFile;

// Uses lstat so a link reports its own type rather than its target's, and returns 0 for a missing
// path; the type bits are kept, so checks compare against S_IFDIR | 0700.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

TEST(SessionNameTest, NamesThatCouldLeaveTheFolderOrHideAreRefused) {
    const struct {
        std::string name;
        bool usable;
    } cases[] = {
        {"bank", true},
        {"Forum account 2", true},
        {"caf\xc3\xa9", true},
        {std::string(LongestSessionName, 'n'), true},
        {"a.b", true},
        {"", false},
        {std::string(LongestSessionName + 1, 'n'), false},
        {"a/b", false},
        {"/", false},
        {"a\\b", false},
        {".", false},
        {"..", false},
        {".hidden", false},
        {"tab\there", false},
        {"line\nbreak", false},
        {"c1\xc2\x85", false},
        {"bad\xff", false},
        {"cut\xe2\x82", false},
    };
    for (const auto& c : cases) {
        // A name is usable exactly when SessionNameProblem returns an empty message. The cases
        // cover the length limit at LongestSessionName and one past it, both kinds of path
        // separator, dot names, a leading dot, control characters and several non-ASCII byte
        // sequences.
        EXPECT_EQ(SessionNameProblem(c.name).empty(), c.usable) << c.name;
    }
}

class SessionFoldersTest : public ::testing::Test {
protected:
    // The sessions folder lies several levels below the temporary folder, so Open must create the
    // missing folders on the way.
    std::string SessionsFolder() const { return dir_.Folder() + "share/zelmox/sessions/"; }

    test::TempDir dir_;
    // Initialized after dir_, which is declared first, because its path comes from dir_.
    SessionFolders sessions_{SessionsFolder()};
};

TEST_F(SessionFoldersTest, OpenMakesPrivateFoldersAndListsThem) {
    const SessionFolders::Opened bank = sessions_.Open("bank");
    ASSERT_TRUE(bank.Outcome.Ok) << bank.Outcome.Error;
    EXPECT_EQ(bank.Folder, SessionsFolder() + "bank/");
    // Both the sessions folder that Open created and the session folder inside it are real folders
    // open only to their owner.
    EXPECT_EQ(ModeOf(SessionsFolder()), S_IFDIR | 0700u);
    EXPECT_EQ(ModeOf(bank.Folder), S_IFDIR | 0700u);
    ASSERT_TRUE(sessions_.Open("forum").Outcome.Ok);
    // Opened again it is the same folder, with what it keeps.
    WriteFile(bank.Folder + "Cookies", "kept");
    ASSERT_TRUE(sessions_.Open("bank").Outcome.Ok);
    EXPECT_TRUE(FileExists(bank.Folder + "Cookies"));

    // Entries that are no private folder of a usable name are no session.
    WriteFile(SessionsFolder() + "file", "");
    std::filesystem::create_directory(SessionsFolder() + ".hidden");
    std::filesystem::create_directory(SessionsFolder() + "open");
    ::chmod((SessionsFolder() + "open").c_str(), 0755);
    std::filesystem::create_directory_symlink(bank.Folder, SessionsFolder() + "link");
    // The plain file, the hidden-named folder, the 0755 folder and the link are all left out of
    // the list.
    EXPECT_EQ(sessions_.Names(), (std::vector<std::string>{"bank", "forum"}));
    // A sessions folder that does not exist lists no names.
    EXPECT_TRUE(SessionFolders(dir_.Folder() + "none/").Names().empty());
}

TEST_F(SessionFoldersTest, FoldersThatAreNotPrivateOrAreReachedThroughALinkAreRefused) {
    const std::string elsewhere = dir_.Folder() + "elsewhere/";
    std::filesystem::create_directory(elsewhere);
    ::chmod(elsewhere.c_str(), 0700);
    const struct {
        const char* what;
        std::function<void(const std::string& sessions)> arrange;
    } cases[] = {
        {"the session folder a link",
         [&](const std::string& sessions) {
             std::filesystem::create_directory_symlink(elsewhere, sessions + "s");
         }},
        {"the sessions folder a link",
         [&](const std::string& sessions) {
             // Removes the prepared sessions folder and puts a link to elsewhere at its path,
             // written without the trailing slash so that the link itself is created there.
             std::filesystem::remove(sessions);
             std::filesystem::create_directory_symlink(elsewhere,
                                                       sessions.substr(0, sessions.size() - 1));
         }},
        {"a file at the session",
         [&](const std::string& sessions) { WriteFile(sessions + "s", ""); }},
        {"the session open to the group",
         [&](const std::string& sessions) {
             std::filesystem::create_directory(sessions + "s");
             ::chmod((sessions + "s").c_str(), 0770);
         }},
        {"the session readable by others",
         [&](const std::string& sessions) {
             std::filesystem::create_directory(sessions + "s");
             ::chmod((sessions + "s").c_str(), 0705);
         }},
        {"the sessions folder open to others",
         [&](const std::string& sessions) { ::chmod(sessions.c_str(), 0757); }},
    };
    // Each case starts from a fresh 0700 sessions folder in its own temporary folder, so one
    // case's arrangement cannot affect the next.
    for (const auto& c : cases) {
        test::TempDir root;
        const std::string sessions = root.Folder() + "sessions/";
        std::filesystem::create_directory(sessions);
        ::chmod(sessions.c_str(), 0700);
        c.arrange(sessions);
        const SessionFolders::Opened opened = SessionFolders(sessions).Open("s");
        EXPECT_FALSE(opened.Outcome.Ok) << c.what;
        // The error quotes the session name.
        EXPECT_NE(opened.Outcome.Error.find("\"s\""), std::string::npos) << opened.Outcome.Error;
        // On failure, no folder path is handed back.
        EXPECT_TRUE(opened.Folder.empty()) << c.what;
    }
    // Neither link case created anything in the folder the links point to.
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "nothing is made through a link";
}

TEST_F(SessionFoldersTest, AFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a folder to another user";
    }
    const std::string folder = sessions_.Open("s").Folder;
    // Hands the session folder to a different user and group id, which only root may do.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(sessions_.Open("s").Outcome.Ok);
    // The folder, now owned by another user, is also left out of the list.
    EXPECT_TRUE(sessions_.Names().empty());
}

TEST_F(SessionFoldersTest, ABadNameIsRefusedBeforeAnythingIsMade) {
    for (const char* name : {"../escape", ".", ""}) {
        const SessionFolders::Opened opened = sessions_.Open(name);
        EXPECT_FALSE(opened.Outcome.Ok) << name;
        // The error carries the same text that SessionNameProblem gives for that name.
        EXPECT_NE(opened.Outcome.Error.find(SessionNameProblem(name)), std::string::npos);
        EXPECT_FALSE(sessions_.Forget(name).Ok) << name;
    }
    // The name is refused before the sessions folder is created.
    EXPECT_FALSE(FileExists(SessionsFolder()));
}

TEST_F(SessionFoldersTest, ForgetDeletesTheTreeButNothingALinkInsideIt) {
    const std::string outside = dir_.Folder() + "outside/";
    std::filesystem::create_directories(outside + "deeper");
    WriteFile(outside + "keep", "x");
    WriteFile(outside + "deeper/keep", "x");

    const std::string folder = sessions_.Open("s").Folder;
    std::filesystem::create_directories(folder + "Local Storage/leveldb/a/b");
    WriteFile(folder + "Cookies", "c");
    WriteFile(folder + "Local Storage/leveldb/a/b/000003.log", "l");
    std::filesystem::create_directory_symlink(outside, folder + "to-folder");
    std::filesystem::create_directory_symlink(outside, folder + "Local Storage/to-folder");
    // Adds links to a folder at two depths and a link to a file; the targets outside must survive
    // the delete.
    std::filesystem::create_symlink(outside + "keep", folder + "to-file");
    // A folder it may not list is still its own to delete.
    ::chmod((folder + "Local Storage/leveldb/a").c_str(), 0300);

    // Forget is called a second time only to build the failure message.
    ASSERT_TRUE(sessions_.Forget("s").Ok) << sessions_.Forget("s").Error;
    EXPECT_FALSE(FileExists(folder));
    EXPECT_TRUE(FileExists(outside + "keep"));
    EXPECT_TRUE(FileExists(outside + "deeper/keep"));
    EXPECT_EQ(sessions_.Names(), std::vector<std::string>{});
    // Forgetting a session that is already gone succeeds, and so does Forget in a sessions folder
    // that does not exist.
    EXPECT_TRUE(sessions_.Forget("s").Ok) << "forgetting it twice is no failure";
    EXPECT_TRUE(SessionFolders(dir_.Folder() + "none/").Forget("s").Ok);
}

// Files the engine (or anyone) left open to others in a session folder are made private before
// the session is used; links in it are neither changed nor followed.
TEST_F(SessionFoldersTest, WhatASessionFolderHoldsIsMadePrivate) {
    const std::string folder = sessions_.Open("bank").Folder;
    const std::string outside = dir_.File("outside");
    WriteFile(outside, "");
    ::chmod(outside.c_str(), 0644);
    std::filesystem::create_directories(folder + "Local Storage/leveldb");
    ::chmod((folder + "Local Storage").c_str(), 0755);
    WriteFile(folder + "Local Storage/leveldb/LOG", "");
    ::chmod((folder + "Local Storage/leveldb/LOG").c_str(), 0666);
    WriteFile(folder + "Cookies", "");
    ::chmod((folder + "Cookies").c_str(), 0640);
    std::filesystem::create_symlink(outside, folder + "link");

    // Opening the existing session again is what tightens the modes set above.
    ASSERT_TRUE(sessions_.Open("bank").Outcome.Ok);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SessionsFolder())) {
        if (!entry.is_symlink()) {
            // No entry except links keeps any group or other permission bit.
            EXPECT_EQ(ModeOf(entry.path()) & 077, 0u) << entry.path();
        }
    }
    struct stat info {};
    ASSERT_EQ(::stat(outside.c_str(), &info), 0);
    // The file the link points to keeps its 0644 mode, so the link was not followed.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

} // namespace
} // namespace zelmox
