#include "RenderTestSupport.h"
#include "TempDir.h"
#include "TlsTestServer.h"

namespace zelmox::test {
namespace {

// A rendered page runs its scripts as a browser would, and still reaches no local file by any way
// a page has: its scripts' requests, its frames, scripts and pictures, its own navigation, a
// refresh, a redirect.
TEST_F(RenderTest, LocalFilesStayOutOfReach) {
    const TempDir folder;
    const std::string secret = "local secret 7f3a";
    WriteFile(folder.File("secret.txt"), secret);
    // Run, it would write the secret into the page.
    WriteFile(folder.File("secret.js"), "out('" + secret + "');");
    const std::string file = "file://" + folder.File("secret.txt");
    const std::string script = "file://" + folder.File("secret.js");
    server_.SetReply("/redirect", PageReply::Redirect(302, file));
    const struct {
        const char* name;
        std::string page;
        bool scriptAnswers;
    } cases[] = {
        {"fetch",
         ScriptPage("fetch('" + file +
                    "').then(r => r.text())"
                    ".then(t => out('read:' + t), () => out('refused'));"),
         true},
        {"xhr",
         ScriptPage("const x = new XMLHttpRequest();"
                    "x.onload = () => out('read:' + x.responseText);"
                    "x.onerror = () => out('refused');"
                    "try { x.open('GET', '" +
                    file + "'); x.send(); } catch (e) { out('refused'); }"),
         true},
        {"frame",
         ScriptPage("",
                    "<iframe src=\"" + file +
                        "\" onload=\"try { out('read:' + "
                        "this.contentDocument.body.textContent); } catch (e) { out('refused'); }\">"
                        "</iframe>"),
         false},
        {"script",
         ScriptPage("const s = document.createElement('script'); s.src = '" + script +
                    "'; s.onerror = () => out('refused'); document.body.append(s);"),
         true},
        {"picture",
         ScriptPage("const i = new Image(); i.onload = () => out('read:' + i.width);"
                    "i.src = '" +
                    file + "';"),
         false},
        {"navigation", ScriptPage("location.href = '" + file + "';"), false},
        {"replaced location", ScriptPage("location.replace('" + file + "');"), false},
        {"refresh",
         "<html><head><meta http-equiv=\"refresh\" content=\"0; url=" + file +
             "\"></head><body><p>start</p></body></html>",
         false},
        {"redirect", "", false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        server_.SetBody("/page", each.page);
        const Rendered rendered = Render(each.page.empty() ? "/redirect" : "/page");
        ASSERT_TRUE(rendered.Reported);
        EXPECT_FALSE(rendered.Result.Content.contains(QByteArray::fromStdString(secret)));
        EXPECT_FALSE(rendered.Result.Content.contains("<p id=\"out\">read:"));
        if (each.scriptAnswers) {
            EXPECT_TRUE(RenderedWith(rendered, "<p id=\"out\">refused</p>"));
        }
    }
}

// A certificate nobody vouches for ends the render before the page is asked for.
TEST_F(RenderTest, UntrustedCertificateIsRefused) {
    TlsTestServer tls;
    std::atomic<int> asked{0};
    tls.Server().Get("/page", [&asked](const httplib::Request&, httplib::Response& response) {
        ++asked;
        response.set_content("<p>private</p>", "text/html");
    });
    ASSERT_TRUE(tls.Start());
    EXPECT_TRUE(FailedWith(RenderAndWait(renderer_, tls.Url("/page")),
                           "certificate not accepted (net::ERR_CERT_AUTHORITY_INVALID)"));
    EXPECT_EQ(asked, 0);
}

// Nothing but the web's own schemes leaves a page, and no request the document does not need.
TEST_F(RenderTest, OnlyWebRequestsLeaveThePage) {
    const std::string socket = "ws" + Url("/socket").substr(4);
    server_.SetBody("/page", ScriptPage("new WebSocket('" + socket + "'); out('asked');"));
    EXPECT_TRUE(RenderedWith(Render("/page"), "<p id=\"out\">asked</p>"));
    EXPECT_EQ(server_.Hits("/socket"), 0);
    EXPECT_EQ(server_.Hits("/favicon.ico"), 0);
}

// Whatever a page asks of a user it has not got is refused.
TEST_F(RenderTest, RequestsForAUserAreRefused) {
    server_.SetBody("/popup", "<p>popup</p>");
    const struct {
        const char* name;
        std::string script;
        const char* answer;
    } cases[] = {
        {"new window", "out(window.open('/popup') === null ? 'refused' : 'opened');", "refused"},
        {"notifications", "Notification.requestPermission().then(out);", "denied"},
        {"dialogs", "alert('hello'); out(confirm('sure?') + ' ' + prompt('name?', 'me'));",
         "false null"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        server_.SetBody("/page", ScriptPage(each.script));
        EXPECT_TRUE(RenderedWith(Render("/page"), std::string("<p id=\"out\">") + each.answer));
    }
    EXPECT_EQ(server_.Hits("/popup"), 0);
}

} // namespace
} // namespace zelmox::test
