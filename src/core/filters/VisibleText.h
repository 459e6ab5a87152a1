#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelmox {

// The text a reader sees on a page, line by line, in UTF-8: no script, style, template, title or
// comment text; block elements and <br> end lines; entities decoded; runs of white space read as
// one space; control characters, which never show, left out; empty lines dropped. The page is
// decoded from its own charset first (PageAsUtf8, with the charset a reply's Content-Type header
// gave). Time and memory stay linear in the page, whatever it holds: past 4096 lines, or one
// line for every 8 bytes of a larger page, the rest of the text joins the last line.
std::vector<std::string> VisibleLines(std::string_view page, std::string_view headerCharset = {});

// The whole of a file, empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

} // namespace zelmox
