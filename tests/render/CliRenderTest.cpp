// zelmox-cli runs a page's scripts when asked, from a run without a display (the test main takes
// the display away, and the tool inherits that).
#include "CliTestSupport.h"
#include "SignInSite.h"
#include "TinyProxy.h"
#include "render/RenderedPages.h"

#include <QTest>

namespace zelmox::test {
namespace {

const std::string LatePage =
    "<html><body><p id=\"late\">Waiting</p><script>setTimeout(function() {"
    "document.getElementById('late').textContent = 'Written late';}, 300);</script></body></html>";

TEST_F(CliTest, TextAndAddWithRenderSeeWhatTheScriptWrites) {
    server.SetBody("/late", LatePage);
    const std::string address = server.Url("/late");
    const std::string list = root.File("import.txt");
    WriteFile(list, address + "\n");

    const CliResult plain = Run({"text", address});
    const CliResult rendered = Run({"text", address, "--render"});
    const CliResult added =
        Run({"add", file, address, "--render", "--scan-type", "4", "--data-dir", dataDir});
    const CliResult imported = Run({"import", file, list, "--render", "--data-dir", dataDir});

    ASSERT_TRUE(plain.Finished && rendered.Finished && added.Finished && imported.Finished);
    EXPECT_EQ(plain.ExitCode, 0) << plain.Err;
    EXPECT_EQ(plain.Out, "Waiting\n");
    EXPECT_EQ(rendered.ExitCode, 0) << rendered.Err;
    EXPECT_EQ(rendered.Out, "Written late\n");
    EXPECT_EQ(added.ExitCode, 0) << added.Err;
    EXPECT_EQ(imported.ExitCode, 0) << imported.Err;
    SectionModel saved;
    ASSERT_TRUE(LoadData(saved, file).Ok);
    ASSERT_EQ(saved.WatchCount(), 2);
    const TWatch& addedWatch = saved.Tab(0).Row(1).Object.Watch;
    EXPECT_EQ(addedWatch.Render, 1);
    EXPECT_EQ(addedWatch.MD5, Md5Hex("Written late"));
    EXPECT_EQ(saved.Tab(0).Row(2).Object.Watch.Render, 1);
}

// The proxy of the settings carries the rendered page as it carries the plain fetch; the host is
// one only the proxy reaches.
TEST_F(CliTest, RenderGoesThroughTheSettingsProxy) {
    server.SetBody("http://zelmox-render.test:80/late", LatePage);
    TinyProxy proxy;
    proxy.ForwardTo(server.Port());
    ASSERT_TRUE(proxy.Start());
    std::filesystem::create_directories(root.File("config") + "/zelmox");
    WriteFile(root.File("config") + "/zelmox/zelmox.ini",
              "[Connection]\nUseProxySettings=1\nProxyServer=127.0.0.1\nProxyPort=" +
                  std::to_string(proxy.Port()) + "\n");

    const CliResult rendered = Run({"text", "http://zelmox-render.test/late", "--render"});

    ASSERT_TRUE(rendered.Finished);
    EXPECT_EQ(rendered.ExitCode, 0) << rendered.Err << proxy.Log();
    EXPECT_EQ(rendered.Out, "Written late\n");
    EXPECT_GE(proxy.RequestCount(), 1);
}

// login opens a window: from cron or a terminal without a display it stops before anything is
// made, and so does a command line that names a bad session or no web page.
TEST_F(CliTest, LoginRefusesWhatItCannotOpen) {
    const std::string page = server.Url("/account");
    const struct {
        std::vector<std::string> Arguments;
        std::string Said;
    } cases[] = {
        {{"login", "shop", page}, "needs a display"},
        {{"login", ".shop", page}, "cannot begin with a dot"},
        {{"login", "a/b", page}, "path separator"},
        {{"login", std::string(65, 'x'), page}, "at most 64 bytes"},
        {{"login", "shop", "/etc/passwd"}, "web address"},
        {{"login", "shop"}, "a session name and an address"},
    };
    for (const auto& each : cases) {
        const CliResult result = Run(each.Arguments);
        ASSERT_TRUE(result.Finished);
        EXPECT_EQ(result.ExitCode, 2) << testing::PrintToString(each.Arguments);
        EXPECT_NE(result.Err.find(each.Said), std::string::npos) << result.Err;
    }
    EXPECT_FALSE(std::filesystem::exists(root.File("share") + "/zelmox/sessions"));
    EXPECT_EQ(server.TotalHits(), 0);
}

// A sign-in made in this process lasts in the session's folder: the tool, a process of its own,
// renders in it signed in, and keeps the session (and the text the page must show) on the watch
// it adds.
TEST_F(CliTest, TheToolRendersInASessionSignedInElsewhere) {
    SignInSite site;
    ASSERT_TRUE(site.Started());
    {
        RenderedPages pages(SessionFolders(root.File("share") + "/zelmox/sessions/"));
        bool signedIn = false;
        ContentFetch* fetch = pages.InSession("bank").FetchContent(
            QByteArray::fromStdString(site.Url("/sign-in-now")));
        QObject::connect(fetch, &ContentFetch::Finished, [&signedIn](const FetchResult& result) {
            signedIn = result.Content.contains(SignInSite::MemberText);
        });
        ASSERT_TRUE(QTest::qWaitFor([&signedIn] { return signedIn; }, 60'000));
    }
    const std::string member = site.Url("/member");

    const CliResult inSession = Run({"text", member, "--render", "--session", "bank"});
    const CliResult outside = Run({"text", member, "--render"});
    const CliResult added =
        Run({"add", file, member, "--render", "--session", "bank", "--must-contain", "Balance",
             "--scan-type", "4", "--data-dir", dataDir});

    ASSERT_TRUE(inSession.Finished && outside.Finished && added.Finished);
    EXPECT_EQ(inSession.ExitCode, 0) << inSession.Err;
    EXPECT_EQ(inSession.Out, std::string(SignInSite::MemberText) + "\n");
    EXPECT_NE(outside.Out.find(SignInSite::SignedOutText), std::string::npos) << outside.Out;
    EXPECT_EQ(added.ExitCode, 0) << added.Err;
    SectionModel saved;
    ASSERT_TRUE(LoadData(saved, file).Ok);
    ASSERT_EQ(saved.WatchCount(), 1);
    const TWatch& watch = saved.Tab(0).Row(1).Object.Watch;
    EXPECT_EQ(watch.Session, "bank");
    EXPECT_EQ(watch.MustContain, "Balance");
    EXPECT_EQ(watch.MD5, Md5Hex(SignInSite::MemberText));
    // What the tool's engine left in the session stays the user's alone.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(root.File("share") + "/zelmox/sessions")) {
        if (!entry.is_symlink()) {
            EXPECT_EQ(entry.status().permissions() &
                          (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                      std::filesystem::perms::none)
                << entry.path();
        }
    }
}

} // namespace
} // namespace zelmox::test
