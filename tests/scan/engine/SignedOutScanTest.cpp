// A stand-in site that shows a sign-in form once its session has ended: the scan that meets the
// form fails without a change and writes nothing, and the scan after signing in again compares
// with the last page seen signed in.
#include "EngineTestSupport.h"
#include "core/rules/SignedOut.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace zelmox::test {
namespace {

std::string MemberPage(const std::string& balance) {
    return "<html><body><nav>Anna | Sign out</nav><div id=account><h1>Your account</h1>"
           "<p>Balance: " +
           balance + "</p></div></body></html>";
}

const std::string SignInPage = "<html><body><h1>Sign in</h1><form method=post>"
                               "<input name=user><input type=password name=pass>"
                               "<button>Sign in</button></form></body></html>";

class SignedOutScanTest : public ScanTest {
protected:
    // Every kept version's content, oldest first.
    std::vector<std::string> Kept(const TWatch& watch) {
        std::vector<std::string> contents;
        for (const StoredVersion& version : rig.Snapshots.Versions(watch)) {
            contents.push_back(rig.Snapshots.Read(watch, version.Number).value());
        }
        return contents;
    }

    int Count(const std::string& line) const {
        const std::vector<std::string>& lines = rig.Log.Lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};

TEST_F(SignedOutScanTest, SignedOutPageFailsWithoutAChangeAndTheNextSignedInPageIsCompared) {
    struct Case {
        const char* Name;
        std::int32_t ScanType;
        std::string Session;
        std::string MustContain;
        std::string Region;
        std::string Reason;
    };
    const std::vector<Case> cases = {
        {"a password form appears", ScanEntireFile, "bank", "", "", SignedOutReason},
        // The sign-in page holds no region either; the reason tells what the user can mend.
        {"the text the page must show is missing", ScanVisibleText, "", "Sign out", "#account",
         "'Sign out' is not on the page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = "/account" + std::to_string(&c - cases.data());
        const std::string address = server.Url(path);
        const int row = AddPage(path, c.ScanType, MemberPage("10.00"));
        TWatch& watch = rig.Watch(0, row);
        // A session is used where the page's scripts run; without a renderer the scan fetches
        // the page as any other, which is all this rule needs.
        watch.Render = c.Session.empty() ? 0 : 1;
        watch.Session = c.Session;
        watch.MustContain = c.MustContain;
        watch.Region = c.Region;
        rig.Snapshots.WriteInitial(watch, MemberPage("10.00"));
        QSignalSpy failed(&rig.Engine, &Scanner::FetchFailed);
        QSignalSpy answers(&rig.Engine, &Scanner::AnswersAgain);

        server.SetBody(path, MemberPage("12.40"));
        ScanAt(1);
        ASSERT_EQ(Count("Change: " + address), 1);
        const std::map<std::string, std::string> signedInFiles = FolderContents(rig.DataFolder);
        const std::vector<std::string> signedInVersions = Kept(watch);
        const TWatchObject signedIn = rig.Object(0, row);

        // Validators of the sign-in page, if kept, would have the server answer "unchanged" to
        // the next scan still signed out, which would then count as a success.
        server.SetReply(path, PageReply::Ok(SignInPage).With("ETag", "\"sign-in\""));
        ScanAt(2);
        EXPECT_EQ(Count("Change: " + address), 0);
        EXPECT_EQ(rig.Engine.FailedFetches(), 1);
        EXPECT_EQ(watch.LastError, StampAt(2) + " " + c.Reason);
        EXPECT_EQ(watch.Failures, 1);
        EXPECT_EQ(rig.Object(0, row).Changed, ChangedFailed);
        EXPECT_EQ(watch.LastChange, signedIn.Watch.LastChange);
        EXPECT_EQ(watch.MD5, signedIn.Watch.MD5);
        EXPECT_EQ(watch.AfterSize, signedIn.Watch.AfterSize);
        EXPECT_EQ(watch.ETag, signedIn.Watch.ETag);
        EXPECT_EQ(rig.Object(0, row).ChangeHistory, signedIn.ChangeHistory);
        EXPECT_EQ(FolderContents(rig.DataFolder), signedInFiles);
        EXPECT_EQ(Kept(watch), signedInVersions);
        ASSERT_EQ(failed.count(), 1);
        EXPECT_EQ(failed.last(), (QVariantList{0, row, 1}));

        // Signed in again: the page changed since the last one seen signed in.
        server.SetBody(path, MemberPage("15.00"));
        ScanAt(3);
        EXPECT_EQ(Count("Change: " + address), 1);
        EXPECT_EQ(watch.Failures, 0);
        EXPECT_EQ(watch.LastError, "");
        EXPECT_EQ(rig.Snapshot(watch, "_b"), MemberPage("12.40"));
        EXPECT_EQ(rig.Snapshot(watch, "_a"), MemberPage("15.00"));
        EXPECT_EQ(answers.count(), 1);
        watch.Manual = 1;
    }
}

} // namespace
} // namespace zelmox::test
