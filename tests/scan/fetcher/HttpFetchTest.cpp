/*
 * Checks how HttpClient fetches web pages from a local test server provided by WebFetchTest. Each
 * test registers canned replies with Answer and then calls Serve before fetching. Fetch returns a
 * FetchReport, which Succeeded or Failed judge. The test then reads requests_ to see what the
 * client actually sent. The cases cover bodies passed on byte for byte, the fixed request headers,
 * non-2xx and redirect replies, port choice, telling web addresses from file paths, cookie scope,
 * and refused connections.
 */
#include "FetchTestSupport.h"
#include "TempDir.h"
#include "scan/HttpClient.h"
#include "settings/Settings.h"

#include <filesystem>
#include <string>
#include <thread>

using namespace std::string_literals;

namespace zelmox::test {
namespace {

// Adds nothing to WebFetchTest; it reuses that fixture's server, its client_ and its request log.
class HttpFetchTest : public WebFetchTest {};

TEST_F(HttpFetchTest, BodyArrivesAsSentWithoutDecoding) {
    // Not UTF-8, a NUL, and line breaks of every kind: none of it is touched.
    const std::string raw = "<p>caf\xe9 \xff\xfe\x80\0after nul\r\nCR LF\nLF\rCR</p>"s;
    // A gzip stream of "compressed page\n", labelled as such: it must not be unpacked.
    const std::string gzip = "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x4b\xce\xcf\x2d\x28\x4a\x2d"
                             "\x2e\x4e\x4d\x51\x28\x48\x4c\x4f\xe5\x02\x00\xdd\x8b\x24\x79\x10\x00"
                             "\x00\x00"s;
    Answer("/raw", 200, raw, {{"Content-Type", "text/html; charset=iso-8859-1"}});
    Answer("/gzip", 200, gzip, {{"Content-Encoding", "gzip"}});
    // Taken in over many turns of the event loop, the transfer pausing between them.
    const std::string large = PatternedBody(24 << 20, 7);
    Answer("/large", 200, large);
    Serve();

    EXPECT_TRUE(Succeeded(Fetch(client_, Url("/raw")), raw));
    EXPECT_TRUE(Succeeded(Fetch(client_, Url("/gzip")), gzip));
    const FetchReport whole = Fetch(client_, Url("/large"));
    // The body is compared directly rather than through Succeeded, so a failure prints only the
    // number of bytes received, not 24 MiB of content.
    EXPECT_TRUE(whole.ok && whole.content == large) << whole.content.size() << " bytes came";
    // The client may leave out Accept-Encoding or ask only for identity; any other value would let
    // the server send the body compressed.
    for (const httplib::Headers& headers : requests_.Headers("/gzip")) {
        const auto encodings = HeaderValues(headers, "Accept-Encoding");
        EXPECT_TRUE(encodings.empty() || encodings == std::vector<std::string>{"identity"})
            << ::testing::PrintToString(encodings);
    }
}

TEST_F(HttpFetchTest, RequestCarriesTheFixedHeadersAndNoConditions) {
    Answer("/page", 200, "page",
           {{"ETag", "\"v1\""}, {"Last-Modified", "Tue, 15 Nov 1994 12:45:26 GMT"}});
    Serve();

    ASSERT_TRUE(Succeeded(Fetch(client_, Url("/page")), "page"));
    // The second fetch comes after the server has sent an ETag and a Last-Modified, so any
    // validators the client kept would show up here as conditional headers.
    ASSERT_TRUE(Succeeded(Fetch(client_, Url("/page")), "page"));

    // Methods() records the method and protocol version of each request, so this expects exactly
    // two plain GETs over HTTP/1.1.
    EXPECT_EQ(requests_.Methods(), (std::vector<std::string>{"GET HTTP/1.1", "GET HTTP/1.1"}));
    for (const httplib::Headers& headers : requests_.Headers("/page")) {
        using Values = std::vector<std::string>;
        EXPECT_EQ(HeaderValues(headers, "Accept"), Values{"text/html, */*"});
        // The client sends this Content-Type even on a GET that has no body, as part of its fixed
        // header set.
        EXPECT_EQ(HeaderValues(headers, "Content-Type"), Values{"text/html"});
        EXPECT_EQ(HeaderValues(headers, "User-Agent"),
                  Values{"Mozilla/3.0 (compatible; Indy Library)"});
        // Every fetch downloads the page in full.
        EXPECT_EQ(headers.count("If-None-Match"), 0U);
        EXPECT_EQ(headers.count("If-Modified-Since"), 0U);
    }
}

TEST_F(HttpFetchTest, StatusOutside2xxFailsAndRedirectsAreNotFollowed) {
    Answer("/target", 200, "target page");
    // The 301 carries an absolute Location and the 302 a relative one, so both forms of redirect
    // are covered.
    Answer("/moved", 301, "moved", {{"Location", Url("/target")}});
    Answer("/found", 302, "found", {{"Location", "/target"}});
    Answer("/missing", 404, "<html>Not here</html>");
    Answer("/broken", 500, "<html>Oops</html>");
    Serve();

    for (const char* path : {"/moved", "/found", "/missing", "/broken"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(Failed(Fetch(client_, Url(path))));
    }
    // No request for /target proves that no redirect was followed, not just that the fetch
    // reported failure.
    EXPECT_EQ(requests_.Count("/target"), 0);
}

TEST_F(HttpFetchTest, EmptyPageIsOkWithEmptyContent) {
    Answer("/empty", 200, "");
    Serve();
    EXPECT_TRUE(Succeeded(Fetch(client_, Url("/empty")), ""));
}

TEST_F(HttpFetchTest, ExplicitPortWinsOverHttpPortSetting) {
    Answer("/where", 200, "addressed server");
    Serve();
    LocalHttpServer other;
    other.Page("/where", [] { return "other server"; });
    ASSERT_TRUE(other.Start());

    TSettings settings;
    // HTTPPort points at a second live server, so wrongly using it would return "other server"
    // instead of failing.
    settings.HTTPPort = other.Port();
    ApplyConnectionSettings(client_, settings);
    EXPECT_TRUE(Succeeded(Fetch(client_, Url("/where")), "addressed server"));
}

TEST_F(HttpFetchTest, AddressWithoutPortGoesToPort80) {
    struct Port80 {
        httplib::Server server;
        std::thread thread;
        // Stopping the server first is what lets the join return, because listen_after_bind blocks
        // until the server stops.
        ~Port80() {
            server.stop();
            if (thread.joinable()) {
                thread.join();
            }
        }
    } port80;
    port80.server.Get("/where", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("port 80", "text/html");
    });
    // Binding before listening lets the test skip when port 80 is taken or needs privileges here.
    if (!port80.server.bind_to_port("127.0.0.1", 80)) {
        GTEST_SKIP() << "127.0.0.1:80 cannot be bound here";
    }
    port80.thread = std::thread([&port80] { port80.server.listen_after_bind(); });
    Answer("/where", 200, "HTTPPort server");
    Serve();

    // Its own client, gone before the port 80 server, which would wait for its idle connection.
    HttpClient client;
    TSettings settings;
    // HTTPPort points at the fixture server, which gives a different body, so getting "port 80"
    // shows that a URL without a port uses 80 regardless of this setting.
    settings.HTTPPort = server_.Port();
    ApplyConnectionSettings(client, settings);
    EXPECT_TRUE(Succeeded(Fetch(client, "http://127.0.0.1/where"), "port 80"));
}

TEST_F(HttpFetchTest, WwwWithoutSchemeIsAWebAddress) {
    EXPECT_EQ(FetchHost("www.example.com/x"), "www.example.com");
    EXPECT_EQ(FetchHost("http://127.0.0.1:8080/a"), "127.0.0.1");
    EXPECT_EQ(FetchHost("https://www.example.com:8443/"), "www.example.com");
    EXPECT_EQ(FetchHost("/home/user/page.html"), "");

    // A real local file whose path holds "www." is asked for on the web, and that fails at once.
    const TempDir dir;
    std::filesystem::create_directory(dir.File("www.site"));
    WriteFile(dir.File("www.site/page.html"), "local page");
    const FetchReport result = Fetch(client_, dir.File("www.site/page.html"));
    EXPECT_TRUE(Failed(result));
    EXPECT_LT(result.elapsedMs, 3000);
}

TEST_F(HttpFetchTest, CookiesGoBackOnlyToTheClientThatGotThem) {
    Answer("/set", 200, "set", {{"Set-Cookie", "session=abc123; Path=/"}});
    Answer("/check", 200, "check");
    Serve();

    ASSERT_TRUE(Succeeded(Fetch(client_, Url("/set")), "set"));
    ASSERT_TRUE(Succeeded(Fetch(client_, Url("/check")), "check"));
    // A second client with its own cookie store.
    HttpClient separate;
    ASSERT_TRUE(Succeeded(Fetch(separate, Url("/check")), "check"));

    const auto checks = requests_.Headers("/check");
    // The first /check comes from client_ and carries the cookie with its Path attribute removed;
    // the second comes from separate and carries none.
    ASSERT_EQ(checks.size(), 2U);
    EXPECT_EQ(HeaderValues(checks[0], "Cookie"), std::vector<std::string>{"session=abc123"});
    EXPECT_EQ(HeaderValues(checks[1], "Cookie"), std::vector<std::string>{});
}

TEST_F(HttpFetchTest, ClosedPortFails) {
    int port = 0;
    {
        // The inner scope destroys the server once its port number is known, so nothing listens
        // there anymore when the fetch runs.
        LocalHttpServer gone;
        ASSERT_TRUE(gone.Start());
        port = gone.Port();
    }
    const FetchReport result = Fetch(client_, "http://127.0.0.1:" + std::to_string(port) + "/");
    EXPECT_TRUE(Failed(result));
    EXPECT_LT(result.elapsedMs, 3000);
}

} // namespace
} // namespace zelmox::test
