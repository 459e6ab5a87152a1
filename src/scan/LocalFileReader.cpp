/*
 * Reads a local file as watch text. The path's status is checked first, with an error code rather
 * than exceptions. Only a regular file within maxBytes is opened. At most maxBytes + 1 bytes are
 * read, so a file that grew past the cap is still caught. The text is then cut at its first NUL,
 * and its line breaks are rewritten by NormaliseLineBreaks.
 */
#include "scan/LocalFileReader.h"

#include "scan/FetchReasons.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace zelmox {

// "a\rb\nc\r\n" becomes "a\r\nb\r\nc\r\n"; a CR directly followed by LF is one break.
QByteArray NormaliseLineBreaks(const QByteArray& bytes) {
    QByteArray text;
    // Leaves room for a few added CR bytes, so most inputs need no regrowth.
    text.reserve(bytes.size() + bytes.size() / 32);
    const char* position = bytes.constData();
    const char* const end = position + bytes.size();
    while (position < end) {
        const char* lineEnd =
            std::find_if(position, end, [](char c) { return c == '\r' || c == '\n'; });
        text.append(position, lineEnd - position);
        // A last line without a break gets none added.
        if (lineEnd == end) {
            break;
        }
        text.append("\r\n", 2);
        position = lineEnd + 1;
        if (*lineEnd == '\r' && position < end && *position == '\n') {
            ++position;
        }
    }
    return text;
}

FetchResult ReadLocalFile(const QString& path, qint64 maxBytes) {
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::status(QFile::encodeName(path).toStdString(), error);
    // Checked before error: status sets the error code for a missing path too, and that case must
    // not read as unreadable.
    if (status.type() == std::filesystem::file_type::not_found) {
        return FetchResult::Failed(FetchFailure::FileNotFound, FileNotFoundReason);
    }
    if (error) {
        return FetchResult::Failed(FetchFailure::FileUnreadable, UnreadableFileReason);
    }
    if (status.type() != std::filesystem::file_type::regular) {
        return FetchResult::Failed(FetchFailure::FileUnreadable, NotAFileReason);
    }
    const FetchResult tooLarge =
        FetchResult::Failed(FetchFailure::TooLarge, TooLargeReason(maxBytes));
    // Rejects an oversized file before any of it is read.
    if (QFileInfo(path).size() > maxBytes) {
        return tooLarge;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return FetchResult::Failed(FetchFailure::FileUnreadable, UnreadableFileReason);
    }
    // The file may have grown since its size was read.
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        return FetchResult::Failed(FetchFailure::FileUnreadable, UnreadableFileReason);
    }
    // Reading one byte past the cap is what exposes a file longer than maxBytes.
    if (bytes.size() > maxBytes) {
        return tooLarge;
    }
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) {
        bytes.truncate(nul);
    }
    return FetchResult::Success(NormaliseLineBreaks(bytes));
}

} // namespace zelmox
