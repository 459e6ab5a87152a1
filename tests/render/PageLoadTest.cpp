#include "RenderTestSupport.h"

namespace zelmox::test {
namespace {

std::string FirstPage(const std::string& head, const std::string& bodyAttributes = {}) {
    return "<!DOCTYPE html><html><head><title>first page</title>" + head + "</head><body" +
           bodyAttributes + "><p>first page</p></body></html>";
}

// A page whose own markup or script sends it on to /final while it loads, or once it has: the
// load it gives up is no failure, and the render ends with the page it was sent to.
TEST_F(RenderTest, PageSentElsewhereEndsWithTheFinalPage) {
    // Answered after the quiet period, so that only the load under way keeps the first page from
    // being read.
    server_.SetBody("/final", "<!DOCTYPE html><html><body><p>final page</p></body></html>", 700);
    server_.SetBody("/second", FirstPage("<script>location.href = '/final';</script>"));
    const struct {
        const char* name;
        std::string page;
    } cases[] = {
        {"replace in head", FirstPage("<script>location.replace('/final');</script>")},
        {"href in head", FirstPage("<script>location.href = '/final';</script>")},
        {"refresh", FirstPage("<meta http-equiv=\"refresh\" content=\"0; url=/final\">")},
        {"replace on load", FirstPage("", " onload=\"location.replace('/final')\"")},
        {"href on load", FirstPage("", " onload=\"location.href = '/final'\"")},
        {"href after load",
         FirstPage("", " onload=\"setTimeout(() => location.href = '/final', 200)\"")},
        {"two steps", FirstPage("<script>location.replace('/second');</script>")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        server_.SetBody("/page", each.page);
        const Rendered rendered = Render("/page");
        EXPECT_TRUE(RenderedWith(rendered, "<p>final page</p>"));
        EXPECT_FALSE(rendered.Result.Content.contains("first page"));
    }
}

// Sent to an answer that brings no page of its own, a page stays where it was, as it does in a
// browser: the render gives back the page it stayed on (sent away from its head, the engine reads
// no more of its body).
TEST_F(RenderTest, PageSentNowhereStaysOnItsPage) {
    server_.SetReply("/empty", PageReply::Error(204, ""));
    server_.SetReply(
        "/download",
        PageReply::Ok("attached").With("Content-Disposition", "attachment; filename=a.txt"));
    const struct {
        const char* name;
        std::string page;
    } cases[] = {
        {"no content from head", FirstPage("<script>location.href = '/empty';</script>")},
        {"no content on load", FirstPage("", " onload=\"location.href = '/empty'\"")},
        {"no content after load",
         FirstPage("", " onload=\"setTimeout(() => location.href = '/empty', 200)\"")},
        {"download from head", FirstPage("<script>location.href = '/download';</script>")},
        {"download on load", FirstPage("", " onload=\"location.href = '/download'\"")},
        {"refused scheme on load", FirstPage("", " onload=\"location.href = 'ftp://127.0.0.1/'\"")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        server_.SetBody("/page", each.page);
        EXPECT_TRUE(RenderedWith(Render("/page"), "<title>first page</title>"));
    }
}

} // namespace
} // namespace zelmox::test
