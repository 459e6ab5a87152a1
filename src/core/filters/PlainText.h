#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelmox {

// What the stored copies of a watch hold, which decides how they are shown and compared.
enum class SnapshotContent {
    // A web page, or a local file named as one (.htm, .html, .shtml, .xht, .xhtml).
    Html,
    // Any other local file kept under ".html": a text shown and compared line by line as it is.
    PlainText,
    // A file kept under its own extension (a PDF, a picture, an archive): no text to compare.
    Other,
};

// Decided by the address alone, so that every copy of a watch, and its live version, is shown
// the same way whatever it holds today.
SnapshotContent ContentOf(const std::string& address);

// A plain text's lines as they are, in UTF-8 (read as Windows-1252 when it is not valid UTF-8):
// split at CR LF, CR or LF, empty lines kept, no line after a final line break.
std::vector<std::string> PlainLines(std::string_view text);

// The lines the differences view compares: a page's visible text, or a plain text's lines.
std::vector<std::string> ComparedLines(std::string_view content, SnapshotContent kind);

} // namespace zelmox
