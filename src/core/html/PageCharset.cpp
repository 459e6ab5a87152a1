#include "core/html/PageCharset.h"

#include "core/rules/Digest.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <utility>

namespace zelmox {

namespace {

constexpr std::size_t DeclarationWindow = 1024;
// Longer than any charset name; a longer label is no name.
constexpr std::size_t MaxLabelLength = 40;
// Each byte of a page becomes at most a three-byte character in the charsets a page is written
// in; past this, what a converter makes of the rest is left out, so that no charset can make the
// text outgrow the page many times over.
constexpr std::size_t MaxGrowth = 4;

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// Bytes 0x80..0x9F of Windows-1252; the rest of the upper half is Latin-1.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// Labels that pages use for a charset whose wider relative they are really written in, as
// browsers read them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> WiderCharsets = {{
    {"GB2312", "GBK"},
    {"X-GBK", "GBK"},
    {"EUC-KR", "CP949"},
    {"KS_C_5601-1987", "CP949"},
    {"SHIFT_JIS", "CP932"},
    {"SJIS", "CP932"},
    {"TIS-620", "CP874"},
    {"ISO-8859-9", "CP1254"},
}};

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsLabelCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.' ||
           c == ':';
}

// A charset label as written, without the quotes and blanks around it, in upper case; empty when
// it is too long or holds a character no charset name has.
std::string Label(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n\"'");
    const std::size_t end = text.find_last_not_of(" \t\r\n\"'");
    if (start == std::string_view::npos) {
        return {};
    }
    const std::string_view name = text.substr(start, end + 1 - start);
    for (const char c : name) {
        if (!IsLabelCharacter(c)) {
            return {};
        }
    }
    return name.size() > MaxLabelLength ? std::string() : AsciiUpper(name);
}

// The label after "charset" and "=" in a tag, up to the first character that ends a name.
std::string CharsetInTag(std::string_view tag) {
    for (std::size_t found = tag.find("CHARSET"); found != std::string_view::npos;
         found = tag.find("CHARSET", found + 1)) {
        std::size_t at = tag.find_first_not_of(" \t\r\n\f", found + 7);
        if (at == std::string_view::npos || tag[at] != '=') {
            continue;
        }
        at = tag.find_first_not_of(" \t\r\n\f\"'", at + 1);
        std::size_t end = at;
        while (end < tag.size() && IsLabelCharacter(tag[end])) {
            ++end;
        }
        return at == std::string_view::npos ? std::string() : Label(tag.substr(at, end - at));
    }
    return {};
}

// The charset label of the first <meta> in the page's first bytes that declares one; empty when
// none does.
std::string MetaLabel(std::string_view page) {
    const std::string head = AsciiUpper(page.substr(0, DeclarationWindow));
    const std::string_view window(head);
    for (std::size_t meta = window.find("<META"); meta != std::string_view::npos;
         meta = window.find("<META", meta + 5)) {
        if (meta + 5 < window.size() && IsLabelCharacter(window[meta + 5])) {
            continue;
        }
        const std::size_t close = window.find('>', meta);
        const std::string label = CharsetInTag(window.substr(
            meta, close == std::string_view::npos ? std::string_view::npos : close - meta));
        if (!label.empty()) {
            return label;
        }
    }
    return {};
}

bool IsUtf8Label(const std::string& label) {
    return label == "UTF-8" || label == "UTF8" || label == "UNICODE-1-1-UTF-8";
}

bool IsLatin1Family(const std::string& label) {
    return label == "WINDOWS-1252" || label == "ISO-8859-1" || label == "ISO8859-1" ||
           label == "ISO_8859-1" || label == "LATIN1" || label == "L1" || label == "CP1252" ||
           label == "CP819" || label == "US-ASCII" || label == "ASCII";
}

// A page whose <meta> can be read as ASCII is in no charset of two or four bytes a character.
bool IsWideLabel(const std::string& label) {
    return label.starts_with("UTF-16") || label.starts_with("UTF-32") ||
           label.starts_with("UCS-2") || label.starts_with("UCS-4") || label == "UNICODE";
}

// A converter from one charset to UTF-8; not Valid() when the system knows no such charset.
class Utf8Converter {
public:
    explicit Utf8Converter(const std::string& from)
        : handle_(::iconv_open("UTF-8", from.c_str())) {}
    ~Utf8Converter() {
        if (Valid()) {
            ::iconv_close(handle_);
        }
    }
    Utf8Converter(const Utf8Converter&) = delete;
    Utf8Converter& operator=(const Utf8Converter&) = delete;

    bool Valid() const { return handle_ != Failed(); }

    // The bytes in UTF-8; each sequence that is not valid in the charset becomes U+FFFD.
    std::string Convert(std::string_view bytes) {
        std::string out;
        out.reserve(bytes.size());
        const std::size_t limit = bytes.size() * MaxGrowth;
        // iconv's signature asks for a writable pointer; it only reads the input.
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        while (inLeft > 0 && out.size() <= limit) {
            const int error = Step(&in, &inLeft, out);
            if (error == EILSEQ || error == EINVAL) {
                // Not valid here, or cut off at the end: one byte is passed over.
                out += Replacement;
                ++in;
                --inLeft;
            } else if (error != 0 && error != E2BIG) {
                break;
            }
        }
        // A converter that keeps a shift state writes what it holds back.
        Step(nullptr, nullptr, out);
        return out;
    }

private:
    // One call of the converter, its output appended to out; the error it stopped at, or 0.
    int Step(char** in, std::size_t* inLeft, std::string& out) {
        std::array<char, 1 << 16> buffer;
        char* next = buffer.data();
        std::size_t room = buffer.size();
        const bool failed =
            ::iconv(handle_, in, inLeft, &next, &room) == static_cast<std::size_t>(-1);
        const int error = failed ? errno : 0;
        out.append(buffer.data(), static_cast<std::size_t>(next - buffer.data()));
        return error;
    }

    static iconv_t Failed() { return reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)); }

    iconv_t handle_;
};

std::string Utf8OrWindows1252(std::string_view page) {
    return IsValidUtf8(page) ? std::string(page) : Windows1252ToUtf8(page);
}

// Whether the label names a charset the page can be read in; out is then the page in UTF-8.
bool ReadAs(std::string_view page, const std::string& label, std::string& out) {
    if (label.empty()) {
        return false;
    }
    if (IsUtf8Label(label)) {
        out = Utf8OrWindows1252(page);
        return true;
    }
    if (IsLatin1Family(label)) {
        out = Windows1252ToUtf8(page);
        return true;
    }
    std::string name = label;
    for (const auto& [written, wider] : WiderCharsets) {
        if (label == written) {
            name = wider;
        }
    }
    Utf8Converter converter(name);
    if (!converter.Valid()) {
        return false;
    }
    out = converter.Convert(page);
    return true;
}

} // namespace

std::size_t InvalidUtf8At(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return i;
        }
        if (i + length > bytes.size()) {
            return i;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return i;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

bool IsValidUtf8(std::string_view bytes) {
    return InvalidUtf8At(bytes) == std::string_view::npos;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        AppendUtf8(out, byte >= 0x80 && byte < 0xA0 ? Windows1252High[byte - 0x80] : byte);
    }
    return out;
}

Charset PageCharset(std::string_view page) {
    if (IsLatin1Family(MetaLabel(page))) {
        return Charset::Windows1252;
    }
    return IsValidUtf8(page) ? Charset::Utf8 : Charset::Windows1252;
}

bool DeclaresOtherCharset(std::string_view page) {
    const std::string declared = MetaLabel(page);
    return !declared.empty() && !IsUtf8Label(declared) && !IsLatin1Family(declared);
}

std::string PageAsUtf8(std::string_view page, std::string_view headerCharset) {
    std::string out;
    const std::string meta = MetaLabel(page);
    if (ReadAs(page, Label(headerCharset), out) ||
        (!IsWideLabel(meta) && ReadAs(page, meta, out))) {
        return out;
    }
    return Utf8OrWindows1252(page);
}

std::string ContentTypeCharset(std::string_view contentType) {
    return CharsetInTag(AsciiUpper(contentType));
}

const char* CharsetName(Charset charset) {
    return charset == Charset::Utf8 ? "utf-8" : "windows-1252";
}

} // namespace zelmox
