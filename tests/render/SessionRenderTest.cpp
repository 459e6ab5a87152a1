// Pages behind a sign-in, rendered in a session: what the sign-in left in the session's folder is
// seen by every later render in that session, by no render outside it, and is gone once the
// session is forgotten. The folder stays private whatever the engine writes there.
#include "RenderTestSupport.h"
#include "SignInSite.h"
#include "TempDir.h"
#include "render/RenderedPages.h"

#include <filesystem>
#include <sys/stat.h>

namespace zelmox::test {
namespace {

struct Fetched {
    bool Reported = false;
    FetchResult Result;
};

Fetched FetchAndWait(ContentSource& source, const std::string& address) {
    Fetched fetched;
    ContentFetch* fetch = source.FetchContent(QByteArray::fromStdString(address));
    QObject::connect(fetch, &ContentFetch::Finished, [&fetched](const FetchResult& result) {
        fetched.Reported = true;
        fetched.Result = result;
    });
    if (!QTest::qWaitFor([&fetched] { return fetched.Reported; }, RenderWaitMs)) {
        fetch->Abort();
    }
    return fetched;
}

::testing::AssertionResult Shows(const Fetched& fetched, const std::string& text) {
    if (fetched.Reported && fetched.Result.Ok &&
        fetched.Result.Content.contains(QByteArray::fromStdString(text))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "expected a page with " << text << ", got "
           << (fetched.Result.Ok ? fetched.Result.Content.left(300).toStdString()
                                 : "failure: " + fetched.Result.Reason.toStdString());
}

// Every entry under the folder that is not private, with its mode.
std::vector<std::string> OpenEntries(const std::string& folder) {
    std::vector<std::string> open;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) == 0 && !S_ISLNK(info.st_mode) &&
            (info.st_mode & 077) != 0) {
            open.push_back(entry.path().string() + " " + std::to_string(info.st_mode & 0777));
        }
    }
    return open;
}

class SessionRenderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(site_.Started()); }

    std::string SessionsFolder() const { return dir_.Folder() + "sessions/"; }
    Fetched InSession(const std::string& session, const std::string& path) {
        return FetchAndWait(pages_.InSession(session), site_.Url(path));
    }
    void WaitForRelease(const std::string& session) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pages_.HoldsRenderer(session); }, 5'000));
    }

    TempDir dir_;
    SignInSite site_;
    RenderedPages pages_{SessionFolders(SessionsFolder())};
};

TEST_F(SessionRenderTest, ASignInLastsInItsSessionOnlyUntilItIsForgotten) {
    // Signing in posts a form and follows the site's redirect, all during one render.
    ASSERT_TRUE(Shows(InSession("bank", "/sign-in-now"), SignInSite::MemberText));
    EXPECT_TRUE(Shows(InSession("bank", "/member"), SignInSite::MemberText));
    EXPECT_TRUE(Shows(FetchAndWait(pages_, site_.Url("/member")), SignInSite::SignedOutText));
    EXPECT_TRUE(Shows(InSession("forum", "/member"), SignInSite::SignedOutText));

    // The session outlives its renderer: the next one reads the sign-in from the folder.
    WaitForRelease("bank");
    EXPECT_TRUE(Shows(InSession("bank", "/member"), SignInSite::MemberText));
    WaitForRelease("bank");
    EXPECT_EQ(OpenEntries(SessionsFolder()), std::vector<std::string>{});

    ASSERT_TRUE(SessionFolders(SessionsFolder()).Forget("bank").Ok);
    EXPECT_TRUE(Shows(InSession("bank", "/member"), SignInSite::SignedOutText));
}

TEST_F(SessionRenderTest, ARefusedSessionFolderFailsTheFetchWithItsReason) {
    const SessionFolders sessions(SessionsFolder());
    ASSERT_TRUE(sessions.Open("open").Outcome.Ok);
    ::chmod((SessionsFolder() + "open").c_str(), 0755);
    const std::string elsewhere = dir_.Folder() + "elsewhere";
    std::filesystem::create_directory(elsewhere);
    std::filesystem::create_directory_symlink(elsewhere, SessionsFolder() + "link");
    for (const char* session : {"open", "link"}) {
        const Fetched fetched = InSession(session, "/member");
        ASSERT_TRUE(fetched.Reported) << session;
        EXPECT_FALSE(fetched.Result.Ok) << session;
        EXPECT_EQ(fetched.Result.Reason.toStdString(), sessions.Open(session).Outcome.Error);
    }
    EXPECT_EQ(site_.MemberHits(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

} // namespace
} // namespace zelmox::test
