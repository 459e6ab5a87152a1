/*
 * Splits one-line text into characters: a strictly valid UTF-8 sequence, or else a single byte. It
 * classifies each character as control or hidden, then rebuilds the text character by character.
 * ControlsToSpaces turns controls into spaces. EscapeControls writes them as backslash escapes.
 * Both drop characters whose code point is hidden and copy everything else byte for byte.
 */
#include "core/base/LineText.h"

#include <optional>
#include <utility>

namespace zelmox {

namespace {

unsigned char ByteAt(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

// These bytes are C1 controls when lone in 8-bit text. After a 0xc2 lead they encode
// U+0080..U+009F.
bool IsC1Byte(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9f;
}

// The code point of one well-formed UTF-8 character; a lone byte gives none.
std::optional<char32_t> CodePoint(std::string_view character) {
    // The input must be a whole character from CharacterLength. A lone byte such as 0x85 is never
    // read as U+0085.
    if (character.size() < 2) {
        return std::nullopt;
    }
    // Indexed by sequence length, each mask keeps the lead byte's payload bits: 5, 4 or 3 of them.
    static constexpr unsigned char leadMasks[] = {0, 0, 0x1f, 0x0f, 0x07};
    char32_t point = ByteAt(character, 0) & leadMasks[character.size()];
    for (std::size_t i = 1; i < character.size(); ++i) {
        // Example: c3 a9 gives (0x03 << 6) | 0x29 = 0xe9.
        point = (point << 6) | (ByteAt(character, i) & 0x3f);
    }
    return point;
}

bool IsHidden(std::string_view character) {
    const std::optional<char32_t> point = CodePoint(character);
    return point && IsHiddenCharacter(*point);
}

// The format characters of Unicode 15 (general category Cf), first and last of each run.
constexpr std::pair<char32_t, char32_t> FormatCharacters[] = {
    {0x00ad, 0x00ad},   {0x0600, 0x0605},   {0x061c, 0x061c},   {0x06dd, 0x06dd},
    {0x070f, 0x070f},   {0x0890, 0x0891},   {0x08e2, 0x08e2},   {0x180e, 0x180e},
    {0x200b, 0x200f},   {0x202a, 0x202e},   {0x2060, 0x2064},   {0x2066, 0x206f},
    {0xfeff, 0xfeff},   {0xfff9, 0xfffb},   {0x110bd, 0x110bd}, {0x110cd, 0x110cd},
    {0x13430, 0x1343f}, {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a}, {0xe0001, 0xe0001},
    {0xe0020, 0xe007f},
};

// Two lowercase hex digits, for example 0x1b becomes "\x1b".
void AppendHexEscape(std::string& out, unsigned char byte) {
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0f];
}

} // namespace

// Requires at < text.size(). Leads 0x80..0xc1 and 0xf5..0xff fall to the final branch and count as
// one byte.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
    const unsigned char lead = ByteAt(text, at);
    std::size_t length = 0;
    // The range of the second byte narrows for some leads: no overlong forms, no surrogates,
    // nothing past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // Example: with lead 0xed, the sequence ed a0 80 fails the high bound here, so 0xed stands
        // alone.
        low = lead == 0xe0 ? 0xa0 : low;
        high = lead == 0xed ? 0x9f : high;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : low;
        high = lead == 0xf4 ? 0x8f : high;
    } else {
        return 1;
    }
    // A sequence cut off by the end of the text counts as one byte. The subtraction cannot wrap,
    // given the precondition.
    if (text.size() - at < length) {
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char byte = ByteAt(text, at + i);
        // Only the second byte has the narrowed range; later bytes must be 0x80..0xbf.
        if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xbf)) {
            return 1;
        }
    }
    return length;
}

// A lone 0x80..0x9f byte is not a control here; EscapeControls tests that case itself.
bool IsControlCharacter(std::string_view character) {
    if (character.size() == 1) {
        const unsigned char byte = ByteAt(character, 0);
        return byte < 0x20 || byte == 0x7f;
    }
    return character.size() == 2 && ByteAt(character, 0) == 0xc2 && IsC1Byte(ByteAt(character, 1));
}

bool IsHiddenCharacter(char32_t character) {
    // C0, DEL and C1 are caught first, then the two separators, then a linear scan of the format
    // ranges.
    if (character < 0x20 || (character >= 0x7f && character <= 0x9f)) {
        return true;
    }
    if (character == 0x2028 || character == 0x2029) {
        return true;
    }
    for (const auto& [first, last] : FormatCharacters) {
        if (character >= first && character <= last) {
            return true;
        }
    }
    return false;
}

std::string_view FirstCharacters(std::string_view text, std::size_t characters) {
    std::size_t end = 0;
    // Fewer characters than asked returns the whole text, and 0 returns an empty view.
    // CharacterLength never passes the text's end, so end stays within size.
    for (std::size_t count = 0; count < characters && end < text.size(); ++count) {
        end += CharacterLength(text, end);
    }
    return text.substr(0, end);
}

std::string ControlsToSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view character = text.substr(at, CharacterLength(text, at));
        if (IsControlCharacter(character)) {
            // A space rather than nothing, so words split by a control stay apart.
            out += ' ';
        } else if (!IsHidden(character)) {
            out += character;
        }
        at += character.size();
    }
    return out;
}

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view character = text.substr(at, CharacterLength(text, at));
        at += character.size();
        const unsigned char first = ByteAt(character, 0);
        // Backslash is escaped too, so a literal "\n" in the input reads as "\\n" and cannot be
        // mistaken for an escaped line end.
        if (character == "\\") {
            out += "\\\\";
        } else if (character == "\t") {
            out += "\\t";
        } else if (character == "\n") {
            out += "\\n";
        } else if (character == "\r") {
            out += "\\r";
        } else if (IsControlCharacter(character) || (character.size() == 1 && IsC1Byte(first))) {
            // A lone byte of the C1 range is a control to a terminal that reads 8-bit text.
            for (const char byte : character) {
                // Every byte is escaped: U+009B as UTF-8 prints as "\xc2\x9b".
                AppendHexEscape(out, static_cast<unsigned char>(byte));
            }
        } else if (!IsHidden(character)) {
            out += character;
        }
    }
    return out;
}

} // namespace zelmox
