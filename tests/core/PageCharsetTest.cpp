// Reading a page in its charset: the reply's header, then the page's <meta>, then its bytes.
#include "core/html/PageCharset.h"

#include <gtest/gtest.h>
#include <string>

namespace zelmox {
namespace {

// "Новости города" in Windows-1251 and in UTF-8.
constexpr const char* Cyrillic1251 = "\xCD\xEE\xE2\xEE\xF1\xF2\xE8 \xE3\xEE\xF0\xEE\xE4\xE0";
constexpr const char* CyrillicUtf8 = "\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8 "
                                     "\xD0\xB3\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB4\xD0\xB0";

TEST(PageCharsetTest, ValidUtf8IsToldApart) {
    const struct {
        const char* bytes;
        bool valid;
    } cases[] = {
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
        {"ends in a multi-byte character \xE2\x82\xAC", true},
        {"cut off \xE2\x82", false},
        {"\xC0\x80", false},         // overlong NUL
        {"\xC1\xBF", false},         // overlong two bytes
        {"\xE0\x80\xAF", false},     // overlong three bytes
        {"\xF0\x80\x80\xAF", false}, // overlong four bytes
        {"\xED\xA0\x80", false},     // surrogate
        {"\xED\x9F\xBF", true},      // the last character before the surrogates
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xA0", false},
        {"\xC3\x28", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
    }
}

TEST(PageCharsetTest, PagesAreReadInTheirCharset) {
    const std::string cp1251 = Cyrillic1251;
    const std::string utf8 = CyrillicUtf8;
    const std::string meta1251 = "<meta charset=\"windows-1251\">";
    const struct {
        std::string page;
        std::string header;
        std::string text;
    } cases[] = {
        {meta1251 + cp1251, "", meta1251 + utf8},
        {"<META HTTP-EQUIV=Content-Type CONTENT='text/html; charset=Windows-1251'>" + cp1251, "",
         "<META HTTP-EQUIV=Content-Type CONTENT='text/html; charset=Windows-1251'>" + utf8},
        // The reply's header wins over the page; one the system does not know does not.
        {"<meta charset=utf-8>" + cp1251, "windows-1251", "<meta charset=utf-8>" + utf8},
        {meta1251 + cp1251, "x-no-such-charset", meta1251 + utf8},
        {cp1251, "\"cp1251\"", utf8},
        // Nothing declared: UTF-8 when the bytes are, else Windows-1252.
        {utf8, "", utf8},
        {"caf\xE9 \x80 \xA0", "", "caf\xC3\xA9 \xE2\x82\xAC \xC2\xA0"},
        // A declared UTF-8 that is not is read as Windows-1252; Latin-1 as Windows-1252 always.
        {"<meta charset=utf-8>\xE9", "", "<meta charset=utf-8>\xC3\xA9"},
        {"<meta charset=iso-8859-1>\xC3\xA9", "", "<meta charset=iso-8859-1>\xC3\x83\xC2\xA9"},
        // A declaration past the first 1024 bytes, outside a <meta>, of a two-byte charset or of
        // a name no charset has is not one.
        {std::string(1024, ' ') + meta1251 + "\xE9", "",
         std::string(1024, ' ') + meta1251 + "\xC3\xA9"},
        {"<p>charset=windows-1251</p>\xE9", "", "<p>charset=windows-1251</p>\xC3\xA9"},
        {"<meta charset=utf-16>\xE9", "", "<meta charset=utf-16>\xC3\xA9"},
        {"\xE9", "windows-1251//IGNORE", "\xC3\xA9"},
        // A label for a charset is read as the wider one pages in it are written in.
        {"<meta charset=gb2312>\x81\x40", "", "<meta charset=gb2312>\xE4\xB8\x82"},
        // Bytes not valid in the charset, the last one cut off, become U+FFFD.
        {"<meta charset=shift_jis>\x82\xA0\xFF\x82", "",
         "<meta charset=shift_jis>\xE3\x81\x82\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageAsUtf8(c.page, c.header), c.text) << c.page << " / " << c.header;
    }
}

TEST(PageCharsetTest, OnlyOtherDeclaredCharsetsAreLeftToTheBrowser) {
    const struct {
        std::string page;
        bool other;
        Charset charset;
    } cases[] = {
        {"<meta charset=\"windows-1251\">\xCD", true, Charset::Windows1252},
        {"<meta charset=utf-8>\xE2\x82\xAC", false, Charset::Utf8},
        {"<meta charset=latin1>\xE2\x82\xAC", false, Charset::Windows1252},
        {"\xE2\x82\xAC", false, Charset::Utf8},
        {"\xA0", false, Charset::Windows1252},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeclaresOtherCharset(c.page), c.other) << c.page;
        EXPECT_EQ(PageCharset(c.page), c.charset) << c.page;
    }
}

} // namespace
} // namespace zelmox
