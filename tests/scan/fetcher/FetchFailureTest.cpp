/*
 * Checks that every failed fetch reports a FetchFailure kind and a reason a user can read. Small
 * limits make the timeouts and size caps trip within seconds. A TLS server with a certificate the
 * client refuses, a client that refuses name lookups, and local files cover the other kinds. The
 * tests also check how a status line becomes a reason, with the server's phrase trimmed, stripped
 * of control characters and cut short, and how the reasons name time and size limits.
 */
#include "FetchTestSupport.h"
#include "TempDir.h"
#include "TlsTestServer.h"
#include "scan/FetchReasons.h"
#include "scan/HttpClient.h"

#include <functional>
#include <string>

using namespace std::chrono_literals;

namespace zelmox::test {
namespace {

// Every failed fetch says why, in words a user understands.
class FetchFailureTest : public WebFetchTest {
protected:
    FetchFailureTest() {
        // 400 ms of silence, 1.5 s in all, or more than 1024 body bytes fails a fetch. The
        // 1025-byte page and file are one byte over the cap.
        client_.SetInactivityTimeout(400);
        client_.SetOverallTimeout(1500);
        client_.SetMaxBodyBytes(1024);
    }
};

TEST_F(FetchFailureTest, EachFailureNamesItsKindAndReason) {
    Http().Get("/mute", [this](const httplib::Request&, httplib::Response& response) {
        // Nothing is sent for 5 s, far past the 400 ms limit, so the fetch fails as no answer. The
        // destructor's Release ends this wait early.
        stall_.For(5s);
        response.set_content("too late", "text/html");
    });
    // Never silent for long, three seconds in all.
    Http().Get("/trickle", [this](const httplib::Request&, httplib::Response& response) {
        // One byte every 100 ms is never quiet for 400 ms, but 30 pieces take about 3 s, past the
        // 1.5 s overall limit. The loop stops early once a write fails or the stall is released.
        response.set_chunked_content_provider("text/html", [this](size_t, httplib::DataSink& sink) {
            for (int piece = 0; piece < 30 && sink.write("x", 1); ++piece) {
                if (!stall_.For(100ms)) {
                    return false;
                }
            }
            sink.done();
            return true;
        });
    });
    Answer("/large", 200, std::string(1025, 'l'));
    Serve();
    TlsTestServer stranger;
    stranger.Server().Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("secure", "text/html");
    });
    ASSERT_TRUE(stranger.Start());
    HttpClient lookupless;
    // Refusing lookups makes the unknown host fail as host not found without querying any
    // resolver.
    lookupless.RefuseNameLookups();
    const TempDir dir;
    WriteFile(dir.File("large.txt"), std::string(1025, 'f'));

    const struct {
        const char* name;
        std::function<FetchReport()> fetch;
        FetchFailure failure;
        std::string reason;
        bool wholeReason = true; // else the reason starts so and goes on
    } cases[] = {
        {"closed port", [&] { return Fetch(client_, ClosedPortUrl("/")); },
         FetchFailure::ConnectionRefused, "connection refused"},
        {"unknown host", [&] { return Fetch(lookupless, "http://nowhere.test/"); },
         FetchFailure::HostNotFound, "host not found"},
        {"silent server", [&] { return Fetch(client_, Url("/mute")); }, FetchFailure::NoAnswer,
         "no answer for 0.4 s"},
        {"endless trickle", [&] { return Fetch(client_, Url("/trickle")); }, FetchFailure::TooSlow,
         "took longer than 1.5 s"},
        {"page over the cap", [&] { return Fetch(client_, Url("/large")); }, FetchFailure::TooLarge,
         "larger than 1 KiB"},
        {"untrusted certificate", [&] { return Fetch(client_, stranger.Url("/")); },
         FetchFailure::CertificateRefused, "certificate refused: SSL certificate problem: ", false},
        {"missing file", [&] { return Fetch(client_, dir.File("missing.txt")); },
         FetchFailure::FileNotFound, "file not found"},
        {"folder", [&] { return Fetch(client_, dir.Folder()); }, FetchFailure::FileUnreadable,
         "not a file"},
        {"file over the cap", [&] { return Fetch(client_, dir.File("large.txt")); },
         FetchFailure::TooLarge, "larger than 1 KiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FetchReport report = c.fetch();
        EXPECT_TRUE(Failed(report));
        EXPECT_EQ(report.failure, c.failure);
        if (c.wholeReason) {
            EXPECT_EQ(report.reason, c.reason);
        } else {
            // Only the start of the certificate reason is fixed; the rest must be non-empty.
            EXPECT_EQ(report.reason.substr(0, c.reason.size()), c.reason);
            EXPECT_GT(report.reason.size(), c.reason.size());
        }
    }
}

// The reason quotes the server's phrase, which may be anything: it is cut and cleaned.
TEST(StatusReasonTest, StatusLineGivesTheReasonWithTheServersPhraseCutAndCleaned) {
    // A 200 gives no reason. A missing or blank phrase leaves only "HTTP 404", and lines after the
    // status line are left out. ESC, BEL, tab, DEL and the right-to-left override are removed. The
    // Latin-1 byte 0xfc comes out in UTF-8, and a 300-character phrase is cut to 100 characters.
    const struct {
        std::string statusLine;
        int status;
        std::string reason; // empty: a page
    } cases[] = {
        {"HTTP/1.1 200 OK", 200, ""},
        {"HTTP/1.1 404 Not Found", 404, "HTTP 404 Not Found"},
        {"HTTP/1.1 500 Internal Server Error", 500, "HTTP 500 Internal Server Error"},
        {"HTTP/1.1 404", 404, "HTTP 404"},
        {"HTTP/1.1 404 ", 404, "HTTP 404"},
        {"HTTP/1.1 301 Moved Permanently\r\nLocation: /elsewhere", 301,
         "HTTP 301 Moved Permanently"},
        {"HTTP/1.1 403 \x1b[2J\aGo\taway\x7f", 403, "HTTP 403 [2JGoaway"},
        {"HTTP/1.1 404 \u202ednuoF toN", 404, "HTTP 404 dnuoF toN"},
        {"HTTP/1.1 404 Nicht gefunden \xfc", 404, "HTTP 404 Nicht gefunden \xc3\xbc"},
        {"HTTP/1.1 418 " + std::string(300, 'x'), 418, "HTTP 418 " + std::string(100, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statusLine);
        // Each reply has a four-byte body and the same content type, which is checked for failed
        // statuses as well.
        RawReplyServer server(c.statusLine + "\r\nContent-Type: text/html; charset=iso-8859-1\r\n"
                                             "Content-Length: 4\r\n\r\nbody");
        ASSERT_TRUE(server.Start());
        HttpClient client;
        const FetchReport report = Fetch(client, server.Url());
        EXPECT_TRUE(c.reason.empty() ? Succeeded(report, "body") : Failed(report));
        EXPECT_EQ(report.failure, c.reason.empty() ? FetchFailure::None : FetchFailure::HttpStatus);
        EXPECT_EQ(report.reason, c.reason);
        EXPECT_EQ(report.status, c.status);
        EXPECT_EQ(report.contentType, "text/html; charset=iso-8859-1");
    }
}

// The limits a user meets are named in whole units where they have them.
TEST(StatusReasonTest, LimitsAreNamedInTheirUnits) {
    // Whole units are used where they fit: 60000 ms reads "1 minute" but 90000 ms stays "90 s".
    // 65536 bytes reads "64 KiB", while 1000 bytes, not a multiple of 1024, stays in bytes.
    const std::pair<QString, QString> cases[] = {
        {NoAnswerReason(HttpClient::DefaultInactivityTimeoutMs), "no answer for 60 s"},
        {NoAnswerReason(1500), "no answer for 1.5 s"},
        {TooSlowReason(HttpClient::DefaultOverallTimeoutMs), "took longer than 5 minutes"},
        {TooSlowReason(60'000), "took longer than 1 minute"},
        {TooSlowReason(90'000), "took longer than 90 s"},
        {TooLargeReason(HttpClient::DefaultMaxBodyBytes), "larger than 64 MiB"},
        {TooLargeReason(64 * 1024), "larger than 64 KiB"},
        {TooLargeReason(1000), "larger than 1000 bytes"},
    };
    for (const auto& [reason, expected] : cases) {
        EXPECT_EQ(reason, expected);
    }
}

} // namespace
} // namespace zelmox::test
