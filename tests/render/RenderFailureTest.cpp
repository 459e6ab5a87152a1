/*
 * Checks the two text helpers that turn engine failures into reasons a user reads.
 * LoadFailureReason maps an engine error domain, code and text to a short plain phrase.
 * PlainReason cleans any engine text into a single bounded line.
 */
#include "render/RenderFailure.h"

#include <gtest/gtest.h>

namespace zelmox {
namespace {

using Domain = QWebEngineLoadingInfo::ErrorDomain;

// HTTP errors get the status code with its standard phrase, and the engine's text, such as markup,
// is ignored. A status with no known phrase keeps only the number. Known network codes have fixed
// words. An unmapped code falls back to the engine's text, as with -312. A certificate error wraps
// its text with its trailing CRLF stripped, and an empty text falls back to the code.
TEST(RenderFailureTest, LoadFailuresInPlainWords) {
    const struct {
        Domain domain;
        int code;
        QString engineText;
        QString reason;
    } cases[] = {
        {Domain::HttpStatusCodeDomain, 404, "<strong jscontent=\"x\"></strong>",
         "HTTP 404 Not Found"},
        {Domain::HttpStatusCodeDomain, 503, "", "HTTP 503 Service Unavailable"},
        {Domain::HttpStatusCodeDomain, 599, "", "HTTP 599"},
        {Domain::DnsErrorDomain, -105, "net::ERR_NAME_NOT_RESOLVED", "host not found"},
        {Domain::ConnectionErrorDomain, -102, "net::ERR_CONNECTION_REFUSED", "connection refused"},
        {Domain::InternalErrorDomain, -3, "net::ERR_ABORTED", "loading was aborted"},
        {Domain::ConnectionErrorDomain, -312, "net::ERR_UNSAFE_PORT", "net::ERR_UNSAFE_PORT"},
        {Domain::CertificateErrorDomain, -202, "net::ERR_CERT_AUTHORITY_INVALID\r\n",
         "certificate not accepted (net::ERR_CERT_AUTHORITY_INVALID)"},
        {Domain::InternalErrorDomain, -2, "", "the page could not be loaded (error -2)"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.code);
        EXPECT_EQ(LoadFailureReason(each.domain, each.code, each.engineText), each.reason);
    }
}

// What reaches a label or a terminal: no control or direction characters, one line, bounded.
TEST(RenderFailureTest, EngineTextIsCleanedAndCut) {
    // U+1F600 is a surrogate pair, two UTF-16 units.
    const QString face = QString::fromUtf8("\xf0\x9f\x98\x80");
    const struct {
        const char* name;
        QString text;
        QString plain;
    } cases[] = {
        {"controls", "bad\x1b[31m red\ttab\nline\x7f", "bad [31m red tab line"},
        {"direction override", QString::fromUtf8("abc\u202Edef"), "abc def"},
        {"at the limit", QString(MaxReasonLength, 'a'), QString(MaxReasonLength, 'a')},
        {"over the limit", QString(MaxReasonLength + 1, 'a'), QString(MaxReasonLength, 'a')},
        {"pair on the edge", QString(MaxReasonLength - 1, 'a') + face,
         QString(MaxReasonLength - 1, 'a')},
        {"pair inside", QString(MaxReasonLength - 2, 'a') + face + "b",
         QString(MaxReasonLength - 2, 'a') + face},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(PlainReason(each.text), each.plain);
    }
}

} // namespace
} // namespace zelmox
