#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelmox {

// Text from pages and lists that ends up in one line of a label, a grid cell or a terminal. It is
// UTF-8 when it is valid UTF-8; a byte that starts no valid character (text in an 8-bit charset)
// counts as a character of its own.

// The length in bytes of the character that starts at `at`.
std::size_t CharacterLength(std::string_view text, std::size_t at);

// A control character: C0, DEL, or C1 written as UTF-8.
bool IsControlCharacter(std::string_view character);

// A character that shows nothing of its own but may reorder or hide what is shown around it: a
// format character (bidi embeddings, overrides and isolates, marks, zero-width characters, tags)
// or a line or paragraph separator. Every text from outside drops them before it is shown.
bool IsHiddenCharacter(char32_t character);

// The first `characters` characters of the text; never ends inside a character.
std::string_view FirstCharacters(std::string_view text, std::size_t characters);

// The text with each control character turned into one space and each hidden one left out.
std::string ControlsToSpaces(std::string_view text);

// The text as a terminal shows it without obeying it: control characters as escapes ("\t", "\n",
// "\r", "\x1b"), a backslash as "\\", hidden characters left out. Tabs and line ends stay inside
// their field.
std::string EscapeControls(std::string_view text);

} // namespace zelmox
