/*
 * Turns the engine's failures into short reasons for users. Status codes become "HTTP" followed by
 * a phrase looked up by exact code. The network error numbers in the table become fixed words.
 * Anything else falls back to the engine's own text, cleaned by PlainReason. The fixed reasons for
 * a refused address, settling, reading, serialising, a lost renderer and memory write their limits
 * in plain seconds or whole mebibytes.
 */
#include "render/RenderFailure.h"

#include "core/base/LineText.h"
#include "scan/FetchReasons.h"

#include <array>
#include <utility>

namespace zelmox {

namespace {

// Phrases for the common 4xx and 5xx statuses, found by exact code; a code not listed here, 418
// for one, gives only "HTTP 418".
constexpr std::array<std::pair<int, const char*>, 31> StatusPhrases{{
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Content Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Content"},
    {425, "Too Early"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
}};

// The engine's network error numbers users meet most, in words.
constexpr std::array<std::pair<int, const char*>, 9> NetworkFailures{{
    {-3, "loading was aborted"},
    {-7, "connection timed out"},
    {-100, "connection closed"},
    {-101, "connection reset"},
    {-102, "connection refused"},
    {-105, "host not found"},
    {-118, "connection timed out"},
    {-137, "host not found"},
    {-324, "empty reply from server"},
}};

// A linear search of a small table; nullptr when the code is absent, which callers take as having
// no words for it.
template <std::size_t Size>
const char* Lookup(const std::array<std::pair<int, const char*>, Size>& table, int code) {
    for (const auto& [key, text] : table) {
        if (key == code) {
            return text;
        }
    }
    return nullptr;
}

// 60000 gives "60", 1500 gives "1.5".
QString Seconds(int milliseconds) {
    // The 'g' format with six significant digits drops trailing zeros, so whole seconds show no
    // decimal point.
    return QString::number(milliseconds / 1000.0, 'g', 6);
}

} // namespace

QString PlainReason(const QString& text) {
    QString plain = text;
    for (QChar& c : plain) {
        if (IsHiddenCharacter(c.unicode())) {
            c = QLatin1Char(' ');
        }
    }
    // simplified both trims the ends and collapses runs of blanks, including the spaces that
    // hidden characters became. Cutting comes after, so the limit counts only the text that
    // remains.
    plain = plain.simplified();
    if (plain.size() > MaxReasonLength) {
        // Never leave half of a surrogate pair at the end.
        const bool splitsPair = plain.at(MaxReasonLength - 1).isHighSurrogate();
        plain.truncate(splitsPair ? MaxReasonLength - 1 : MaxReasonLength);
    }
    return plain;
}

QString HttpStatusReason(int code) {
    const QString reason = QStringLiteral("HTTP %1").arg(code);
    const char* phrase = Lookup(StatusPhrases, code);
    return phrase == nullptr ? reason : reason + QLatin1Char(' ') + QLatin1String(phrase);
}

QString LoadFailureReason(QWebEngineLoadingInfo::ErrorDomain domain, int code,
                          const QString& engineText) {
    // The engine's text for a status is a page template, not words.
    if (domain == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
        return HttpStatusReason(code);
    }
    if (domain == QWebEngineLoadingInfo::DnsErrorDomain) {
        return QStringLiteral("host not found");
    }
    // This check comes after the status and DNS domains, so a DNS failure always reads "host not
    // found" whatever its number. The table matches codes from any other domain.
    if (const char* words = Lookup(NetworkFailures, code)) {
        return QLatin1String(words);
    }
    const QString plain = PlainReason(engineText);
    if (domain == QWebEngineLoadingInfo::CertificateErrorDomain) {
        return QStringLiteral("certificate not accepted (%1)").arg(plain);
    }
    // An empty engine text still yields a reason built from the bare code, for example "the page
    // could not be loaded (error -999)".
    return plain.isEmpty() ? QStringLiteral("the page could not be loaded (error %1)").arg(code)
                           : plain;
}

QString RefusedAddressReason() {
    return QStringLiteral("only http and https addresses are rendered");
}

QString NotSettledReason(int limitMs) {
    return QStringLiteral("did not settle within %1 s").arg(Seconds(limitMs));
}

QString NotReadReason(int limitMs) {
    return QStringLiteral("the document could not be read within %1 s").arg(Seconds(limitMs));
}

QString NotSerialisedReason() {
    return QStringLiteral("the document could not be serialised");
}

QString RendererEndedReason() {
    return QStringLiteral("the page's renderer process ended");
}

QString TooMuchMemoryReason(qint64 limitBytes) {
    constexpr qint64 MiB = 1024 * 1024;
    // Integer division rounds down: a limit of 1572864 bytes (1.5 MiB) is reported as 1 MiB.
    return QStringLiteral("its renderer took more than %1 MiB of memory").arg(limitBytes / MiB);
}

} // namespace zelmox
