/*
 * Tests the page renderer end to end: each test serves pages from the fixture's local server, with
 * bodies, delays or full replies set per path, renders them, and checks either the serialised
 * content or the failure reason. The tests cover rendering with no display, text written by
 * scripts after the load, UTF-8 serialisation, document pieces and the content limit. They also
 * cover failure reasons, the load, settle and memory limits, the cap on parallel renders, cookies
 * kept per renderer, and requests that are aborted or whose renderer is destroyed. Limits are set
 * on the fixture's renderer before a render and apply to the renders that follow.
 */
#include "RenderTestSupport.h"
#include "render/DocumentReader.h"
#include "render/RenderFailure.h"
#include "scan/FetchReasons.h"

#include <QGuiApplication>
#include <httplib.h>
#include <memory>
#include <vector>

namespace zelmox::test {
namespace {

// What a rendering program without a display gets: what zelmox-cli will do.
TEST_F(RenderTest, RendersWithoutADisplay) {
    // The test main removes DISPLAY, so the Qt platform must be offscreen for the engine to draw
    // at all.
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("DISPLAY"));
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    server_.SetBody("/page", ScriptPage("out('drawn offscreen');"));
    EXPECT_TRUE(RenderedWith(Render("/page"), "<p id=\"out\">drawn offscreen</p>"));
}

// Text that scripts write after the load: the content holds it, however the script came by it.
TEST_F(RenderTest, ScriptsTextIsInTheContent) {
    // The data arrives well after the quiet period has passed since its request started.
    server_.SetBody("/data.json", R"({"text": "from the data"})", 800);
    // Each case's script writes its text through out(), and the check looks for it in the
    // paragraph with id out.
    const struct {
        const char* name;
        std::string script;
        const char* text;
    } cases[] = {
        {"timer", "setTimeout(() => out('after a while'), 300);", "after a while"},
        {"fetch", "fetch('/data.json').then(r => r.json()).then(d => out(d.text));",
         "from the data"},
        {"xhr",
         "const x = new XMLHttpRequest(); x.open('GET', '/data.json');"
         "x.onload = () => out(JSON.parse(x.responseText).text); x.send();",
         "from the data"},
        {"animation frame", "requestAnimationFrame(() => out('in a frame'));", "in a frame"},
        {"layout", "out(document.body.offsetWidth >= 1200 ? 'laid out wide' : 'narrow');",
         "laid out wide"},
    };
    // /page is given a new body for each case, so one address serves every script in turn.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The layout case passes only if the page is laid out at least 1200 pixels wide.
        server_.SetBody("/page", ScriptPage(each.script));
        EXPECT_TRUE(RenderedWith(Render("/page"), std::string("<p id=\"out\">") + each.text));
    }
}

// The doctype comes first, the document is UTF-8 and says so whatever it declared, and nothing
// changed gives the same bytes.
TEST_F(RenderTest, ContentIsTheSerialisedDocumentInUtf8) {
    // The byte 0xE9 is é in windows-1252; it must come back as the UTF-8 pair C3 A9.
    server_.SetBody("/page", "<!DOCTYPE html><html><head><meta charset=\"windows-1252\">"
                             "<title>caf\xe9</title></head><body><p>caf\xe9</p></body></html>");
    const Rendered first = Render("/page");
    ASSERT_TRUE(RenderedWith(first, "<p>caf\xc3\xa9</p>"));
    // The doctype is followed by a newline and the meta charset is rewritten to utf-8, so the
    // declared charset no longer appears.
    EXPECT_TRUE(first.Result.Content.startsWith(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>caf\xc3\xa9</title>"));
    EXPECT_FALSE(first.Result.Content.contains("windows-1252"));
    // A second render of the unchanged page must give the very same bytes.
    EXPECT_EQ(Render("/page").Result.Content, first.Result.Content);
}

// The document is handed over in pieces; a character outside the basic plane may sit on a piece's
// edge, on either of its halves.
TEST_F(RenderTest, CharactersOnAPieceEdgeStayWhole) {
    // U+1F600 takes two UTF-16 units, a surrogate pair.
    const QString face = QString::fromUtf8("\xf0\x9f\x98\x80");
    // count faces make 2 * count units, more than ChunkUnits, so the text runs over at least one
    // piece edge.
    const int count = DocumentReader::ChunkUnits / 2 + 1000;
    // The one-unit lead shifts every pair by one unit. Whatever the parity of the edge's place in
    // the document, one of the two runs splits a pair across it.
    for (const std::string lead : {"", "x"}) {
        SCOPED_TRACE("lead '" + lead + "'");
        server_.SetBody("/page", ScriptPage("out('" + lead + "' + '\\u{1F600}'.repeat(" +
                                            std::to_string(count) + "));"));
        const QByteArray expected = "<p id=\"out\">" + QByteArray::fromStdString(lead) +
                                    face.repeated(count).toUtf8() + "</p>";
        const Rendered rendered = Render("/page");
        ASSERT_TRUE(rendered.Reported && rendered.Result.Ok) << ::testing::PrintToString(rendered);
        EXPECT_TRUE(rendered.Result.Content.contains(expected));
    }
}

TEST_F(RenderTest, ContentLimitHoldsAtItsEdge) {
    // Two bytes for each of these characters, one unit in the page.
    server_.SetBody("/page", ScriptPage("out('\\u00e9'.repeat(3000));"));
    // The whole render sets the measure: 3000 é give 6000 bytes of text plus the markup.
    const Rendered whole = Render("/page");
    ASSERT_TRUE(whole.Result.Ok) << ::testing::PrintToString(whole);
    const qint64 size = whole.Result.Content.size();
    const struct {
        qint64 limit;
        bool ok;
    } cases[] = {{size, true}, {size - 1, false}, {size / 2, false}, {100, false}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.limit);
        RenderLimits limits;
        limits.ContentBytes = each.limit;
        // The limits stay on the fixture's renderer for the renders that follow.
        renderer_.SetLimits(limits);
        const Rendered rendered = Render("/page");
        if (each.ok) {
            EXPECT_EQ(rendered.Result.Content, whole.Result.Content);
        } else {
            EXPECT_TRUE(FailedWith(rendered, TooLargeReason(each.limit).toStdString()));
        }
    }
    // The default content limit names itself in MiB.
    EXPECT_EQ(TooLargeReason(ContentLimitBytes), QStringLiteral("larger than 64 MiB"));
}

TEST_F(RenderTest, FailuresSayWhy) {
    server_.SetReply("/missing", PageReply::Error(404, "<p>gone</p>"));
    server_.SetReply("/broken", PageReply::Error(500, ""));
    server_.SetReply("/teapot", PageReply::Error(418, "<p>tea</p>"));
    server_.SetBody("/busy", ScriptPage("setInterval(() => fetch('/tick'), 100);"));
    server_.SetBody("/tick", "tick");
    server_.SetBody("/navigates", ScriptPage("setTimeout(() => location.href = '/missing', 50);"));
    server_.SetBody("/huge", ScriptPage("out('x'.repeat(5000));"));
    server_.SetReply("/empty", PageReply::Error(204, ""));
    server_.SetReply(
        "/download",
        PageReply::Ok("attached").With("Content-Disposition", "attachment; filename=a.txt"));
    // /busy fetches every 100 ms, so the network never goes quiet and only the shortened settle
    // limit ends the render.
    RenderLimits shortSettle;
    shortSettle.SettleMs = 1500;
    RenderLimits smallContent;
    // 5000 x's put the content past 4096 bytes, which the reason phrases as 4 KiB.
    smallContent.ContentBytes = 4096;
    const struct {
        const char* name;
        std::string address;
        RenderLimits limits;
        const char* reason;
    } cases[] = {
        {"404", Url("/missing"), {}, "HTTP 404 Not Found"},
        {"500", Url("/broken"), {}, "HTTP 500 Internal Server Error"},
        {"uncommon status", Url("/teapot"), {}, "HTTP 418"},
        {"later load", Url("/navigates"), {}, "HTTP 404 Not Found"},
        // The address itself gives no page to stay on.
        {"no content", Url("/empty"), {}, "loading was aborted"},
        {"download", Url("/download"), {}, "loading was aborted"},
        {"closed port",
         "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/",
         {},
         "connection refused"},
        {"busy network", Url("/busy"), shortSettle, "did not settle within 1.5 s"},
        {"too large", Url("/huge"), smallContent, "larger than 4 KiB"},
        {"local file", "file:///etc/hostname", {}, "only http and https addresses are rendered"},
        {"other scheme", "ftp://127.0.0.1/", {}, "only http and https addresses are rendered"},
        {"no scheme", "www.zelmox.example/", {}, "only http and https addresses are rendered"},
        {"no host", "http:///page", {}, "only http and https addresses are rendered"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        renderer_.SetLimits(each.limits);
        // Takes the full address rather than a server path, so addresses with other schemes, no
        // scheme or no host can be tried.
        EXPECT_TRUE(FailedWith(RenderAndWait(renderer_, each.address), each.reason));
    }
}

// The body never ends: the load limit ends the render.
TEST_F(RenderTest, PageThatNeverFinishesLoadingIsBounded) {
    // Ends the chunk provider when the test is done, so the server can stop; returning false ends
    // the body.
    std::atomic<bool> over{false};
    LocalHttpServer endless;
    endless.Server().Get("/endless", [&over](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider(
            "text/html", [&over](std::size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                // Twelve bytes every 50 ms: data keeps coming, but the page never finishes
                // loading.
                return !over && sink.write("<p>more</p>\n", 12);
            });
    });
    ASSERT_TRUE(endless.Start());
    RenderLimits limits;
    limits.LoadMs = 1500;
    renderer_.SetLimits(limits);
    EXPECT_TRUE(
        FailedWith(RenderAndWait(renderer_, endless.Url("/endless")), "no answer for 1.5 s"));
    // The default load and settle limits name themselves in seconds.
    EXPECT_EQ(NoAnswerReason(LoadLimitMs), QStringLiteral("no answer for 60 s"));
    EXPECT_EQ(NotSettledReason(SettleLimitMs), QStringLiteral("did not settle within 15 s"));
    over = true;
}

TEST_F(RenderTest, AtMostTwoPagesAtOnce) {
    constexpr int Pages = 5;
    std::vector<Rendered> rendered(Pages);
    for (int page = 0; page < Pages; ++page) {
        const std::string path = "/slow" + std::to_string(page);
        // Each page answers after 400 ms, so the five requests overlap if the renderer lets them.
        server_.SetBody(path, "<p>page " + std::to_string(page) + "</p>", 400);
        Keep(renderer_.Render(QByteArray::fromStdString(Url(path))), rendered[page]);
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&rendered] {
            return std::all_of(rendered.begin(), rendered.end(),
                               [](const Rendered& each) { return each.Reported; });
        },
        RenderWaitMs));
    for (int page = 0; page < Pages; ++page) {
        EXPECT_TRUE(RenderedWith(rendered[page], "<p>page " + std::to_string(page) + "</p>"));
    }
    // The server's peak of requests served at once equals the renderer's cap, so further requests
    // wait in a queue rather than run.
    EXPECT_EQ(server_.MostAtOnce(), PageRenderer::MostAtOnce);
}

TEST_F(RenderTest, CookiesLiveAsLongAsTheirRenderer) {
    server_.SetBody("/set", ScriptPage("document.cookie = 'visit=seen; path=/'; out('set');"));
    server_.SetBody("/show", ScriptPage("out('cookie:' + document.cookie + ';');"));
    ASSERT_TRUE(RenderedWith(Render("/set"), "set"));
    EXPECT_TRUE(RenderedWith(Render("/show"), "cookie:visit=seen;"));
    // A new renderer shares no cookies with the fixture's, so the cookie reads back empty.
    PageRenderer other;
    EXPECT_TRUE(RenderedWith(RenderAndWait(other, Url("/show")), "cookie:;"));
}

// A script that fills memory ends its renderer once past the bound, and only such a script: a
// page under the same bound renders. The bound is lowered to keep the test's own memory modest.
TEST_F(RenderTest, RendererPastItsMemoryBoundIsEnded) {
    RenderLimits limits;
    // 384 MiB against a script that holds 1 GiB, 32 times 32 MiB.
    limits.MemoryBytes = 384LL * 1024 * 1024;
    renderer_.SetLimits(limits);
    // 32 arrays of 32 MiB, each written through so that it is really held.
    server_.SetBody("/hungry", ScriptPage("const kept = []; for (let i = 0; i < 32; ++i) {"
                                          "  const a = new Uint8Array(32 << 20); a.fill(1);"
                                          "  kept.push(a); } out('held ' + kept.length);"));
    server_.SetBody("/modest", ScriptPage("out('modest');"));
    EXPECT_TRUE(
        FailedWith(Render("/hungry"), TooMuchMemoryReason(limits.MemoryBytes).toStdString()));
    // The same renderer renders again after its ended attempt.
    EXPECT_TRUE(RenderedWith(Render("/modest"), "<p id=\"out\">modest</p>"));
}

// An aborted request never reports and gives its place to the next.
TEST_F(RenderTest, AbortedRequestsGiveWay) {
    // The 60 s delay keeps these requests in flight for the whole test.
    server_.SetBody("/stuck", "<p>late</p>", 60'000);
    server_.SetBody("/page", "<p>done</p>");
    // One more than the cap, so one request is still queued when the others are aborted.
    std::vector<Rendered> aborted(PageRenderer::MostAtOnce + 1);
    for (Rendered& each : aborted) {
        RenderRequest* request = renderer_.Render(QByteArray::fromStdString(Url("/stuck")));
        Keep(request, each);
        request->Abort();
    }
    // Renders only if the aborted requests freed their places.
    EXPECT_TRUE(RenderedWith(Render("/page"), "<p>done</p>"));
    for (const Rendered& each : aborted) {
        EXPECT_FALSE(each.Reported);
    }
}

TEST_F(RenderTest, DestroyedRendererEndsItsRequestsSilently) {
    auto renderer = std::make_unique<PageRenderer>();
    std::vector<Rendered> rendered(PageRenderer::MostAtOnce + 1);
    std::vector<QPointer<RenderRequest>> requests;
    // Paths of their own: the engine holds a second request of an address until the first ends.
    for (std::size_t page = 0; page < rendered.size(); ++page) {
        const std::string path = "/stuck" + std::to_string(page);
        server_.SetBody(path, "<p>late</p>", 60'000);
        requests.emplace_back(renderer->Render(QByteArray::fromStdString(Url(path))));
        Keep(requests.back(), rendered[page]);
    }
    // Only MostAtOnce requests reach the server; the extra one waits in the renderer's queue.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server_.TotalHits() == PageRenderer::MostAtOnce; },
                                10'000));
    renderer.reset();
    // The QPointers become null as the requests are deleted, the queued one included, and none of
    // them reports.
    EXPECT_TRUE(QTest::qWaitFor([&requests] {
        return std::all_of(requests.begin(), requests.end(),
                           [](const QPointer<RenderRequest>& each) { return each.isNull(); });
    }));
    for (const Rendered& each : rendered) {
        EXPECT_FALSE(each.Reported);
    }
}

} // namespace
} // namespace zelmox::test
