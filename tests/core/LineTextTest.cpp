// Text from pages and lists on its way to one line of a label, a cell or a terminal.
#include "core/base/LineText.h"

#include <gtest/gtest.h>
#include <string>

namespace zelmox {
namespace {

TEST(LineTextTest, CharacterLengthTakesOnlyWellFormedUtf8AsOneCharacter) {
    const struct {
        std::string text;
        std::size_t length;
    } cases[] = {
        {"a", 1},
        {"\xc3\xa9", 2},         // é
        {"\xe2\x82\xac", 3},     // €
        {"\xf0\x9f\x98\x80", 4}, // an emoji
        {"\xc3", 1},             // cut off at the end of the text
        {"\xe2\x82", 1},         // cut off at the end of the text
        {"\xc0\x80", 1},         // an overlong NUL
        {"\xe0\x80\x80", 1},     // overlong
        {"\xed\xa0\x80", 1},     // a surrogate
        {"\xf4\x90\x80\x80", 1}, // past U+10FFFF
        {"\xe9t\xe9", 1},        // Windows-1252: a lead byte without its continuation
        {"\x93", 1},             // Windows-1252: a lone continuation byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharacterLength(c.text, 0), c.length) << testing::PrintToString(c.text);
    }
}

TEST(LineTextTest, FirstCharactersNeverEndInsideACharacter) {
    const struct {
        std::string text;
        std::size_t characters;
        std::string first;
    } cases[] = {
        {"abcdef", 3, "abc"},
        {"abc", 3, "abc"},
        {"abc", 10, "abc"},
        {"abc", 0, ""},
        {"a\xc3\xa9z", 2, "a\xc3\xa9"},
        {"a\xe2\x82\xac\xe2\x82\xac", 2, "a\xe2\x82\xac"},
        {"\xf0\x9f\x98\x80\xf0\x9f\x98\x80", 1, "\xf0\x9f\x98\x80"},
        {"caf\xe9 au lait", 4, "caf\xe9"},
        {"\x93quoted\x94", 3, "\x93qu"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirstCharacters(c.text, c.characters), c.first)
            << testing::PrintToString(c.text) << " " << c.characters;
    }
}

// A description takes spaces for control characters; a terminal gets escapes.
TEST(LineTextTest, ControlCharactersBecomeSpacesOrEscapes) {
    const struct {
        std::string text, spaced, escaped;
    } cases[] = {
        {"http://host/page", "http://host/page", "http://host/page"},
        {"\x1b]0;title\x07", " ]0;title ", "\\x1b]0;title\\x07"},
        {"a\tb\r\nc", "a b  c", "a\\tb\\r\\nc"},
        {std::string("nul\0", 4), "nul ", "nul\\x00"},
        {"del\x7f", "del ", "del\\x7f"},
        {"C:\\x1b", "C:\\x1b", "C:\\\\x1b"},
        {"c1\xc2\x9b"
         "2J",
         "c1 2J", "c1\\xc2\\x9b2J"},
        {"\xc2\xa0-\xc3\xa9", "\xc2\xa0-\xc3\xa9", "\xc2\xa0-\xc3\xa9"},
        // Windows-1252 quotes and dashes for a label; C1 controls to an 8-bit terminal.
        {"\x93q\x94\x96", "\x93q\x94\x96", "\\x93q\\x94\\x96"},
        {"caf\xe9", "caf\xe9", "caf\xe9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ControlsToSpaces(c.text), c.spaced) << testing::PrintToString(c.text);
        EXPECT_EQ(EscapeControls(c.text), c.escaped) << testing::PrintToString(c.text);
    }
}

// Characters that would reorder or hide what is shown around them go from labels and terminals
// alike; what only looks like them stays.
TEST(LineTextTest, HiddenCharactersAreLeftOut) {
    const struct {
        const char* why;
        std::string text, shown;
    } cases[] = {
        {"right-to-left override", "evil\xe2\x80\xaetxt.exe", "eviltxt.exe"},
        {"line separator", "one\xe2\x80\xa8two", "onetwo"},
        {"paragraph separator", "one\xe2\x80\xa9two", "onetwo"},
        {"marks",
         "\xe2\x80\x8e"
         "a\xe2\x80\x8f",
         "a"},
        {"isolates", "\xe2\x81\xa6x\xe2\x81\xa7y\xe2\x81\xa8z\xe2\x81\xa9", "xyz"},
        {"tag characters", "ok\xf3\xa0\x80\x81\xf3\xa0\x81\xbf", "ok"},
        {"byte order mark", "\xef\xbb\xbfstart", "start"},
        {"neighbours stay", "\xe2\x80\x90\xe2\x80\xa7\xe2\x80\xb0\xe2\x81\xa5",
         "\xe2\x80\x90\xe2\x80\xa7\xe2\x80\xb0\xe2\x81\xa5"},
        {"Windows-1252 bytes stay", "\xe2x", "\xe2x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ControlsToSpaces(c.text), c.shown) << c.why;
        EXPECT_EQ(EscapeControls(c.text), c.shown) << c.why;
    }
}

} // namespace
} // namespace zelmox
