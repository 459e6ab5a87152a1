#pragma once

#include <string>
#include <string_view>

namespace zelmox {

// A title as a browser shows it, from its text as the page writes it (UTF-8): character
// references decoded ("&lt;a&gt;" gives "<a>", "&#233;" gives "é"), tags left as text. Only the
// first maxCharacters characters are wanted: no more of the title is read than can give them.
std::string ShownTitle(std::string_view written, std::size_t maxCharacters);

} // namespace zelmox
