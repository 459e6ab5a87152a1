// Asking whether a page changed, and what a reply's headers ask of later requests.
#include "FetchTestSupport.h"
#include "scan/HttpClient.h"
#include "scan/ReplyHeaders.h"

namespace zelmox::test {
namespace {

class ConditionalRequestTest : public WebFetchTest {
protected:
    // Starts a conditional fetch with the given validators and waits up to 10 s for Finished. On a
    // timeout the test fails and a default FetchResult is returned.
    FetchResult FetchIf(const std::string& path, FetchConditions conditions) {
        const QPointer<ContentFetch> fetch =
            client_.FetchIfChanged(QByteArray::fromStdString(Url(path)), conditions);
        QSignalSpy finished(fetch.data(), &ContentFetch::Finished);
        EXPECT_TRUE(finished.wait(10'000));
        return finished.isEmpty() ? FetchResult{} : finished.takeFirst().at(0).value<FetchResult>();
    }

    // Returns the header's value on the path's most recent request, or "" when that request lacked
    // it. "(no request)" is returned when nothing arrived, so a missing request is not taken for a
    // missing header.
    std::string Sent(const std::string& path, const char* header) const {
        const std::vector<httplib::Headers> all = requests_.Headers(path);
        if (all.empty()) {
            return "(no request)";
        }
        const auto found = all.back().find(header);
        return found == all.back().end() ? "" : found->second;
    }
};

TEST_F(ConditionalRequestTest, AnUnchangedPageIsNotSentAgainAndA304NobodyAskedForFails) {
    Http().Get("/tagged", [this](const httplib::Request& request, httplib::Response& response) {
        requests_.Add(request);
        // The handler answers 304 only to exactly "\"v1\"". Any other validator, or none, gets the
        // full page with both validators.
        if (request.get_header_value("If-None-Match") == "\"v1\"") {
            response.status = 304;
            return;
        }
        response.set_header("ETag", "\"v1\"");
        response.set_header("Last-Modified", "Sat, 12 Dec 2026 10:00:00 GMT");
        response.set_content("<p>page</p>", "text/html");
    });
    // This path answers 304 even to a request that sent no validators.
    Answer("/always-304", 304, "");
    Serve();

    const FetchResult whole = FetchIf("/tagged", {});
    EXPECT_TRUE(whole.Ok);
    EXPECT_EQ(whole.Content, "<p>page</p>");
    EXPECT_EQ(whole.ETag, "\"v1\"");
    EXPECT_EQ(whole.LastModified, "Sat, 12 Dec 2026 10:00:00 GMT");
    EXPECT_EQ(Sent("/tagged", "If-None-Match"), "");

    // Handing back both validators sends both headers. The resulting 304 counts as Ok and
    // NotModified, with no content.
    const FetchResult same = FetchIf("/tagged", {whole.ETag, whole.LastModified});
    EXPECT_TRUE(same.Ok);
    EXPECT_TRUE(same.NotModified);
    EXPECT_TRUE(same.Content.isEmpty());
    EXPECT_EQ(Sent("/tagged", "If-None-Match"), "\"v1\"");
    EXPECT_EQ(Sent("/tagged", "If-Modified-Since"), "Sat, 12 Dec 2026 10:00:00 GMT");

    // A tag that does not match the server's gets the whole page.
    const FetchResult other = FetchIf("/tagged", {"\"v0\"", {}});
    EXPECT_FALSE(other.NotModified);
    EXPECT_EQ(other.Content, "<p>page</p>");

    // A validator from a hand-edited list is never sent to break the request's lines.
    FetchIf("/tagged", {"\"a\"\r\nX-Injected: 1", {}});
    // A validator containing CR LF neither adds a header nor is sent as If-None-Match at all.
    EXPECT_EQ(Sent("/tagged", "X-Injected"), "");
    EXPECT_EQ(Sent("/tagged", "If-None-Match"), "");

    // A 304 to a request that carried no validators fails as an HTTP status, with a reason.
    const FetchResult unasked = FetchIf("/always-304", {});
    EXPECT_FALSE(unasked.Ok);
    EXPECT_FALSE(unasked.NotModified);
    EXPECT_EQ(unasked.Failure, FetchFailure::HttpStatus);
    EXPECT_FALSE(unasked.Reason.isEmpty());
}

TEST_F(ConditionalRequestTest, RetryAfterIsTakenOnlyFromA429OrA503) {
    Answer("/busy", 429, "slow down", {{"Retry-After", "120"}});
    Answer("/down", 503, "later", {{"Retry-After", "100000"}});
    // The same header on a 404 is ignored, giving 0.
    Answer("/missing", 404, "gone", {{"Retry-After", "120"}});
    Serve();
    EXPECT_EQ(FetchIf("/busy", {}).RetryAfterSeconds, 120);
    // The value 100000 is capped at LongestRetryAfterSeconds.
    EXPECT_EQ(FetchIf("/down", {}).RetryAfterSeconds, LongestRetryAfterSeconds);
    EXPECT_EQ(FetchIf("/missing", {}).RetryAfterSeconds, 0);
}

TEST(ReplyHeadersTest, RetryAfterForms) {
    // With a fixed now, dates become offsets: 10:05:00 gives 300 s. Dates further out, and numbers
    // above 86400 (even overflowing ones), are capped at 86400. Zero, negatives, past dates,
    // words, empty values and exponent forms give no value.
    const QDateTime now = QDateTime::fromString("2026-12-12T10:00:00Z", Qt::ISODate);
    const struct {
        const char* value;
        std::optional<std::int64_t> seconds;
    } cases[] = {
        {"120", 120},
        {" 5 ", 5},
        {"86400", 86'400},
        {"86401", 86'400},
        {"99999999999999999999999", 86'400},
        {"0", {}},
        {"-30", {}},
        {"Sat, 12 Dec 2026 10:05:00 GMT", 300},
        {"Sun, 13 Dec 2026 12:00:00 GMT", 86'400},
        {"Sat, 12 Dec 2026 09:00:00 GMT", {}},
        {"tomorrow", {}},
        {"", {}},
        {"1e3", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RetryAfterSeconds(c.value, now), c.seconds) << c.value;
    }
}

TEST(ReplyHeadersTest, ValidatorsAreKeptOnlyWhenShortAndClean) {
    // A tag of exactly LongestValidator characters is kept, and one more character drops it. ESC
    // or DEL in a value also drops it. The header name matches regardless of case, surrounding
    // spaces are trimmed, and similar names such as X-ETag are ignored.
    const std::string longest(LongestValidator, 'e');
    const struct {
        std::string line;
        std::string etag;
        std::string modified;
    } cases[] = {
        {"ETag: \"abc\"\r\n", "\"abc\"", ""},
        {"etag:W/\"x\"  \r\n", "W/\"x\"", ""},
        {"ETag: " + longest + "\r\n", longest, ""},
        {"ETag: " + longest + "e\r\n", "", ""},
        {"ETag: \"a\x1b[2J\"\r\n", "", ""},
        {"ETag: \"a\x7f\"\r\n", "", ""},
        {"Last-Modified: Fri, 31 Dec 9999 23:59:59 GMT\r\n", "", "Fri, 31 Dec 9999 23:59:59 GMT"},
        {"Last-Modified-By: me\r\n", "", ""},
        {"X-ETag: \"abc\"\r\n", "", ""},
    };
    for (const auto& c : cases) {
        ReplyHeaders headers;
        headers.Take(c.line);
        EXPECT_EQ(headers.ETag, c.etag) << c.line;
        EXPECT_EQ(headers.LastModified, c.modified) << c.line;
    }
    // Only the last reply counts: an interim reply's headers go with its status line.
    ReplyHeaders headers;
    headers.Take("ETag: \"early\"\r\n");
    // A status line discards the headers gathered before it.
    headers.Take("HTTP/1.1 200 OK\r\n");
    EXPECT_EQ(headers.ETag, "");
}

} // namespace
} // namespace zelmox::test
