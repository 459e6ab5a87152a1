// zelmox-cli runs a page's scripts when asked, from a run without a display (the test main takes
// the display away, and the tool inherits that).
#include "CliTestSupport.h"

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

} // namespace
} // namespace zelmox::test
