#include "RenderTestSupport.h"

namespace zelmox::test {
namespace {

// A page whose own markup or script sends it on to /final while it loads, or once it has: the
// load it gives up is no failure, and the render ends with the page it was sent to.
TEST_F(RenderTest, PageSentElsewhereEndsWithTheFinalPage) {
    // Slow enough that the first page's load is given up while the second is under way.
    server_.SetBody("/final", "<!DOCTYPE html><html><body><p>final page</p></body></html>", 200);
    const auto page = [](const std::string& head, const std::string& bodyAttributes = {}) {
        return "<!DOCTYPE html><html><head>" + head + "</head><body" + bodyAttributes +
               "><p>first page</p></body></html>";
    };
    const struct {
        const char* name;
        std::string page;
    } cases[] = {
        {"replace in head", page("<script>location.replace('/final');</script>")},
        {"href in head", page("<script>location.href = '/final';</script>")},
        {"refresh", page("<meta http-equiv=\"refresh\" content=\"0; url=/final\">")},
        {"replace on load", page("", " onload=\"location.replace('/final')\"")},
        {"href on load", page("", " onload=\"location.href = '/final'\"")},
        {"href after load",
         page("", " onload=\"setTimeout(() => location.href = '/final', 200)\"")},
        {"two steps", page("<script>location.replace('/first');</script>")},
    };
    server_.SetBody("/first", page("<script>location.href = '/final';</script>"));
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        server_.SetBody("/page", each.page);
        const Rendered rendered = Render("/page");
        EXPECT_TRUE(RenderedWith(rendered, "<p>final page</p>"));
        EXPECT_FALSE(rendered.Result.Content.contains("first page"));
    }
}

} // namespace
} // namespace zelmox::test
