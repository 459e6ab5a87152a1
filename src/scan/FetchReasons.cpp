/*
 * Turns the ways a fetch can fail into short words for the user. Text quoted from a server's
 * status line or from the network library first passes through CleanedText, which decodes it,
 * drops hidden characters, trims blanks and caps its length. Time limits and size caps are written
 * in the largest unit that divides them exactly.
 */
#include "scan/FetchReasons.h"

#include "core/base/LineText.h"
#include "core/html/PageCharset.h"

#include <QChar>
#include <QList>
#include <algorithm>
#include <string>

namespace zelmox {

namespace {

// A reason phrase is a few words; a longer one is padding or an attack on the label it lands in.
constexpr qsizetype MaxPhraseCharacters = 100;
// The network library's explanations quote names and addresses, so they may run longer.
constexpr qsizetype MaxExplanationCharacters = 200;

bool Blank(char32_t character) {
    return QChar::isSpace(character);
}

// Divides as a floating-point number, so 1500 gives "1.5 s" and 60000 gives "60 s".
QString Seconds(int milliseconds) {
    return QString::number(milliseconds / 1000.0) + QStringLiteral(" s");
}

} // namespace

QString CleanedText(std::string_view bytes, qsizetype maxCharacters) {
    const QString decoded =
        IsValidUtf8(bytes) ? QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
                           : QString::fromStdString(Windows1252ToUtf8(bytes));
    std::u32string kept;
    for (const char32_t character : decoded.toUcs4()) {
        if (!IsHiddenCharacter(character)) {
            kept.push_back(character);
        }
    }
    // Leading blanks go before the cut, so they do not use up the budget of characters.
    kept.erase(kept.begin(), std::find_if_not(kept.begin(), kept.end(), Blank));
    kept.resize(std::min(kept.size(), static_cast<std::size_t>(maxCharacters)));
    // Trailing blanks go after the cut, so a cut that lands on a space leaves none at the end.
    kept.erase(std::find_if_not(kept.rbegin(), kept.rend(), Blank).base(), kept.end());
    return QString::fromUcs4(kept.data(), static_cast<qsizetype>(kept.size()));
}

std::string_view ReasonPhrase(std::string_view statusLine) {
    // "HTTP/1.1" SP "404" SP phrase CR LF
    const std::size_t versionEnd = statusLine.find(' ');
    if (versionEnd == std::string_view::npos) {
        return {};
    }
    // Skips the spaces after the version, then the digits: for "HTTP/1.1 404 Not Found\r\n" this
    // lands on the space at index 12. A line with only a code, such as "HTTP/1.1 404\r\n", stops
    // at the CR instead and gives an empty phrase.
    const std::size_t codeEnd =
        statusLine.find_first_not_of("0123456789", statusLine.find_first_not_of(' ', versionEnd));
    if (codeEnd == std::string_view::npos || statusLine[codeEnd] != ' ') {
        return {};
    }
    const std::string_view rest = statusLine.substr(codeEnd + 1);
    return rest.substr(0, rest.find_first_of("\r\n"));
}

QString HttpStatusReason(int status, std::string_view phrase) {
    const QString words = CleanedText(phrase, MaxPhraseCharacters);
    QString reason = QStringLiteral("HTTP ") + QString::number(status);
    if (!words.isEmpty()) {
        reason += QLatin1Char(' ') + words;
    }
    return reason;
}

QString NoAnswerReason(int inactivityMs) {
    return QStringLiteral("no answer for ") + Seconds(inactivityMs);
}

QString TooSlowReason(int overallMs) {
    constexpr int Minute = 60'000;
    // A limit of zero or less, or one that is not a whole number of minutes, falls back to
    // seconds: 90000 gives "90 s", while 300000 gives "5 minutes".
    if (overallMs <= 0 || overallMs % Minute != 0) {
        return QStringLiteral("took longer than ") + Seconds(overallMs);
    }
    const int minutes = overallMs / Minute;
    return QStringLiteral("took longer than ") + QString::number(minutes) +
           (minutes == 1 ? QStringLiteral(" minute") : QStringLiteral(" minutes"));
}

QString TooLargeReason(qint64 maxBytes) {
    constexpr qint64 KiB = 1024;
    constexpr qint64 MiB = KiB * KiB;
    QString size;
    // Only positive sizes are tried in whole units: 67108864 gives "64 MiB", 65536 gives "64 KiB",
    // and 1536 gives "1536 bytes".
    if (maxBytes > 0 && maxBytes % MiB == 0) {
        size = QString::number(maxBytes / MiB) + QStringLiteral(" MiB");
    } else if (maxBytes > 0 && maxBytes % KiB == 0) {
        size = QString::number(maxBytes / KiB) + QStringLiteral(" KiB");
    } else {
        size = QString::number(maxBytes) + QStringLiteral(" bytes");
    }
    return QStringLiteral("larger than ") + size;
}

QString CertificateReason(std::string_view explanation) {
    return QStringLiteral("certificate refused: ") +
           CleanedText(explanation, MaxExplanationCharacters);
}

QString LibraryReason(std::string_view explanation) {
    return CleanedText(explanation, MaxExplanationCharacters);
}

} // namespace zelmox
