#include "RenderTestSupport.h"

namespace zelmox::test {
namespace {

// Each late resource arrives this long after it was asked for: past a poll of the watch, within
// the quiet period, so that only its request's start can keep the page from counting as quiet.
constexpr int LateMs = 250;
// Resources asked for one after the other, each by the one before; the last writes the text, well
// after a page that ignored them would have been read.
constexpr int Steps = 4;

// A page keeps the network busy after its load with requests of its own making (scripts and frames
// it adds, data it asks for from a timer): the render waits for them and holds what they wrote.
TEST_F(RenderTest, LateRequestsOfThePageAreWaitedFor) {
    const PageReply lateScript = PageReply{200, {}, LateMs, {}, "text/javascript"};
    for (int step = 1; step <= Steps; ++step) {
        const std::string next = std::to_string(step + 1);
        PageReply script = lateScript;
        script.Body = step < Steps ? "add('script', " + next + ");" : "out('late script wrote');";
        server_.SetReply("/script" + std::to_string(step), script);
        server_.SetBody("/iframe" + std::to_string(step),
                        step < Steps ? "<script>parent.add('iframe', " + next + ");</script>"
                                     : "<script>parent.out('late frame wrote');</script>",
                        LateMs);
    }
    // Asked for after the load, answered well after the quiet period.
    server_.SetBody("/data", "late data arrived", 800);

    const std::string adder = "function add(kind, step) {"
                              "  const element = document.createElement(kind);"
                              "  element.src = '/' + kind + step;"
                              "  document.body.append(element); }\n";
    const struct {
        const char* name;
        std::string onLoad;
        const char* text;
    } cases[] = {
        {"scripts", "add('script', 1);", "late script wrote"},
        {"frames", "add('iframe', 1);", "late frame wrote"},
        {"fetch from a timer",
         "setTimeout(() => fetch('/data').then(r => r.text()).then(out), 200);",
         "late data arrived"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        server_.SetBody("/page",
                        ScriptPage(adder + "window.onload = () => { " + each.onLoad + " };"));
        EXPECT_TRUE(RenderedWith(Render("/page"), std::string("<p id=\"out\">") + each.text));
    }
}

} // namespace
} // namespace zelmox::test
