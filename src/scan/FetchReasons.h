#pragma once

#include <QString>
#include <QtGlobal>
#include <string_view>

namespace zelmox {

// The words a failed fetch gives its user. Each one is written here once; those that quote a
// server or the network library come cut and cleaned.
inline constexpr const char* HostNotFoundReason = "host not found";
inline constexpr const char* ConnectionRefusedReason = "connection refused";
inline constexpr const char* CutOffReason = "cut off";
inline constexpr const char* FileNotFoundReason = "file not found";
inline constexpr const char* NotAFileReason = "not a file";
inline constexpr const char* UnreadableFileReason = "cannot read the file";
inline constexpr const char* ProxyRefusedReason = "proxy setting refused";

// "HTTP 404 Not Found": the status and the server's reason phrase; "HTTP 404" without a phrase.
QString HttpStatusReason(int status, std::string_view phrase);
// "no answer for 60 s"
QString NoAnswerReason(int inactivityMs);
// "took longer than 5 minutes"
QString TooSlowReason(int overallMs);
// "larger than 64 MiB"
QString TooLargeReason(qint64 maxBytes);
// "certificate refused: " and the network library's explanation.
QString CertificateReason(std::string_view explanation);
// Any other failure, in the network library's words.
QString LibraryReason(std::string_view explanation);

// The reason phrase of a status line ("HTTP/1.1 404 Not Found\r\n" gives "Not Found"); empty when
// the line has none.
std::string_view ReasonPhrase(std::string_view statusLine);

// Text from outside made fit for a label or a terminal: read as UTF-8 (else Windows-1252), without
// control characters and hidden ones (IsHiddenCharacter), trimmed and cut to at most
// maxCharacters.
QString CleanedText(std::string_view bytes, qsizetype maxCharacters);

} // namespace zelmox
