#include "RenderTestSupport.h"

namespace zelmox::test {
namespace {

// Adds a script or frame from /<kind><step>; what it brings adds the next, the last writes.
constexpr char AddScript[] = "function add(kind, step) {"
                             "  const element = document.createElement(kind);"
                             "  element.src = '/' + kind + step;"
                             "  document.body.append(element); }\n";

std::string OnLoad(const std::string& script) {
    return ScriptPage(std::string(AddScript) + "window.onload = () => { " + script + " };");
}

// Sets up /<kind>1 to /<kind><steps>, each answered after delayMs.
void Chain(PageServer& server, const std::string& kind, int steps, int delayMs,
           const std::string& text) {
    for (int step = 1; step <= steps; ++step) {
        const std::string next = std::to_string(step + 1);
        const bool last = step == steps;
        if (kind == "script") {
            server.SetReply(
                "/script" + std::to_string(step),
                PageReply{200,
                          last ? "out('" + text + "');" : "add('script', " + next + ");",
                          delayMs,
                          {},
                          "text/javascript"});
        } else {
            server.SetBody("/" + kind + std::to_string(step),
                           last ? "<script>parent.out('" + text + "');</script>"
                                : "<script>parent.add('" + kind + "', " + next + ");</script>",
                           delayMs);
        }
    }
}

// A page keeps the network busy after its load with requests of its own making: scripts and frames
// it adds, answered long after the quiet period; data asked for from a timer; a worker's requests,
// each answered within the quiet period, seen only as they start. The render waits for all of them
// and holds what they wrote.
TEST_F(RenderTest, LateRequestsOfThePageAreWaitedFor) {
    constexpr int WorkerSteps = 4;
    Chain(server_, "script", 2, 700, "late script wrote");
    Chain(server_, "iframe", 2, 700, "late frame wrote");
    server_.SetBody("/data", "late data arrived", 800);
    // Asks for /step1 to its last one after the other and hands the last answer to the page.
    const std::string worker = "(async () => { let text = '';"
                               "  for (let step = 1; step <= " +
                               std::to_string(WorkerSteps) +
                               "; ++step) {"
                               "    text = await (await fetch('/step' + step)).text(); }"
                               "  postMessage(text); })();";
    server_.SetReply("/worker.js", PageReply{200, worker, 0, {}, "text/javascript"});
    for (int step = 1; step <= WorkerSteps; ++step) {
        server_.SetBody("/step" + std::to_string(step),
                        step < WorkerSteps ? "more to come" : "worker data arrived", 250);
    }
    const struct {
        const char* name;
        std::string onLoad;
        const char* text;
    } cases[] = {
        {"scripts", "add('script', 1);", "late script wrote"},
        {"frames", "setTimeout(() => add('iframe', 1), 0);", "late frame wrote"},
        {"fetch from a timer",
         "setTimeout(() => fetch('/data').then(r => r.text()).then(out), 200);",
         "late data arrived"},
        {"worker",
         "setTimeout(() => { const w = new Worker('/worker.js');"
         "  w.onmessage = (e) => out(e.data); }, 0);",
         "worker data arrived"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        server_.SetBody("/page", OnLoad(each.onLoad));
        EXPECT_TRUE(RenderedWith(Render("/page"), std::string("<p id=\"out\">") + each.text));
    }
}

// Scripts and frames that will never load (never run, or gone before they came)
// are not waited for: the page settles well within a settle limit shorter than the longest wait
// for one of them.
TEST_F(RenderTest, AddedElementsThatNeverLoadAreNotWaitedFor) {
    static_assert(AddedLoadLimitMs > 3000);
    RenderLimits limits;
    limits.SettleMs = 3000;
    renderer_.SetLimits(limits);
    server_.SetBody("/never", "never comes", 60'000);
    const struct {
        const char* name;
        std::string onLoad;
    } cases[] = {
        {"script written as markup",
         "document.body.insertAdjacentHTML('beforeend', '<script src=\"/never\"><\\/script>');"},
        {"script of another type",
         "const s = document.createElement('script'); s.type = 'text/x-template';"
         "s.src = '/never'; document.body.append(s);"},
        {"script for old engines", "const s = document.createElement('script'); s.noModule = true;"
                                   "s.src = '/never'; document.body.append(s);"},
        {"frame removed", "const f = document.createElement('iframe'); f.src = '/never';"
                          "document.body.append(f); setTimeout(() => f.remove(), 100);"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        server_.SetBody("/page", OnLoad(each.onLoad + "out('settled');"));
        EXPECT_TRUE(RenderedWith(Render("/page"), "<p id=\"out\">settled</p>"));
    }
}

} // namespace
} // namespace zelmox::test
