/*
 * Chooses how a watched address's content is read and turns it into the lines a comparison takes.
 * ContentOf picks a kind from the address, and ComparedLines splits plain text at its line breaks
 * and reads any other kind through VisibleLines.
 */
#include "core/filters/PlainText.h"

#include "core/filters/VisibleText.h"
#include "core/html/PageCharset.h"
#include "core/list/Address.h"
#include "core/rules/Digest.h"
#include "core/snapshots/Snapshot.h"

#include <algorithm>
#include <array>

namespace zelmox {

namespace {

constexpr std::array<std::string_view, 5> HtmlExtensions = {".HTM", ".HTML", ".SHTML", ".XHT",
                                                            ".XHTML"};

// The extension of the file name at the end of a local path, in upper case; empty when the name
// has none.
std::string FileExtension(std::string_view path) {
    // Either slash ends the directory part, so a dot in a folder name, as in "a.b/c", gives no
    // extension.
    const std::size_t separator = path.find_last_of("/\\");
    const std::string_view name =
        separator == std::string_view::npos ? path : path.substr(separator + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : AsciiUpper(name.substr(dot));
}

} // namespace

SnapshotContent ContentOf(const std::string& address) {
    // Only a web address or a local file with one of the listed extensions counts as a page.
    if (SnapshotExtension(address) != ".html") {
        return SnapshotContent::Other;
    }
    if (IsWebAddress(address)) {
        return SnapshotContent::Html;
    }
    const std::string extension = FileExtension(address);
    return std::find(HtmlExtensions.begin(), HtmlExtensions.end(), extension) !=
                   HtmlExtensions.end()
               ? SnapshotContent::Html
               : SnapshotContent::PlainText;
}

std::vector<std::string> PlainLines(std::string_view text) {
    // Text that is not valid UTF-8 is read as Windows-1252, so that every line holds UTF-8.
    const std::string utf8 = IsValidUtf8(text) ? std::string(text) : Windows1252ToUtf8(text);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < utf8.size()) {
        const std::size_t end = std::min(utf8.find_first_of("\r\n", start), utf8.size());
        lines.push_back(utf8.substr(start, end - start));
        start = end + 1;
        // A "\r\n" pair is one break, so "a\r\nb\n" gives "a" and "b", while "a\n\nb" keeps its
        // blank line and gives three lines.
        if (end + 1 < utf8.size() && utf8[end] == '\r' && utf8[end + 1] == '\n') {
            ++start;
        }
    }
    return lines;
}

std::vector<std::string> ComparedLines(std::string_view content, SnapshotContent kind) {
    return kind == SnapshotContent::PlainText ? PlainLines(content) : VisibleLines(content);
}

} // namespace zelmox
