// The description a watch takes from its page: bounded, on one line, cut between characters.
#include "FakeClock.h"
#include "core/list/ImportedWatch.h"

#include <gtest/gtest.h>
#include <string>

namespace zelmox {
namespace {

// Appends text the given number of times; zero times gives an empty string.
std::string Repeated(const std::string& text, std::size_t times) {
    std::string result;
    for (std::size_t i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

// The cases show that the bound counts characters, not bytes. Two million 'a' keep 250, while 249
// 'a' plus a three-byte character (252 bytes) stay whole. One e beyond the LongestPageDescription
// copies is dropped rather than split. Entities are decoded before the cut, so 300 "&lt;" give 250
// '<'. In these cases type 1 takes the title, 2 the meta description, and 0 gives nothing.
TEST(PageDescriptionTest, TitleOrMetaDescriptionCutToTheLongestAndKeptOnOneLine) {
    // e is two bytes long, so the LongestPageDescription copies of it are twice that many bytes.
    const std::string e = "\xc3\xa9";
    const std::string longest = Repeated(e, LongestPageDescription);
    const struct {
        std::string page;
        std::int32_t type;
        std::string description;
    } cases[] = {
        {"<html><TiTlE>Shop</tItLe>", 1, "Shop"},
        {"<title>" + longest + "</title>", 1, longest},
        {"<title>" + longest + e + "</title>", 1, longest},
        {"<title>" + Repeated("a", 2'000'000) + "</title>", 1, Repeated("a", 250)},
        {"<title>" + Repeated("a", 249) + "\xe2\x82\xac" + "</title>", 1,
         Repeated("a", 249) + "\xe2\x82\xac"},
        {"<title>\x1b]0;owned\x07\x1b[2J\r\nnext</title>", 1, " ]0;owned  [2J  next"},
        {"<title>open only", 1, ""},
        {"</title>before<title>", 1, ""},
        {"<meta name=\"Description\" content=\"Cheap\tthings\">", 2, "Cheap things"},
        {"<meta name=\"description\" content=\"" + Repeated("b", 300), 2, Repeated("b", 250)},
        {"<title>Shop</title>", 0, ""},
        // As a browser shows the title, then cleaned like any text from outside.
        {"<title>&lt;a&gt; &amp; b&#233;&eacute;&#x20AC; &bogus;</title>", 1,
         "<a> & b\xc3\xa9\xc3\xa9\xe2\x82\xac &bogus;"},
        {"<title><b>bold</b></title>", 1, "<b>bold</b>"},
        {"<title>&#x202E;gnp.exe&#8232;x&#x1b;</title>", 1, "gnp.exex "},
        {"<meta charset=\"utf-8\"><title>\xe2\x80\xae"
         "evil</title>",
         1, "evil"},
        {"<title>" + Repeated("&lt;", 300) + "</title>", 1, Repeated("<", 250)},
    };
    // The prefix of 60 bytes keeps a failure message short for the two-million-byte title.
    for (const auto& c : cases) {
        EXPECT_EQ(PageDescription(c.page, c.type), c.description)
            << c.page.substr(0, 60) << " type " << c.type;
    }
}

// ASCII text as UTF-16LE writes it.
std::string Utf16Le(const std::string& ascii) {
    // Puts a zero byte after each byte, which is UTF-16LE only while the input is ASCII.
    std::string bytes;
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// "Новости города" as a windows-1251 page writes it.
const std::string CyrillicTitle = "\xcd\xee\xe2\xee\xf1\xf2\xe8 \xe3\xee\xf0\xee\xe4\xe0";

// The charset parameter of the content type wins over a <meta>, and with neither the bytes decide.
// A page in UTF-16 can only be read through its declared charset.
TEST(PageDescriptionTest, TakenInThePagesCharsetAndStoredAsUtf8) {
    const std::string news = "\xd0\x9d\xd0\xbe\xd0\xb2\xd0\xbe\xd1\x81\xd1\x82\xd0\xb8 "
                             "\xd0\xb3\xd0\xbe\xd1\x80\xd0\xbe\xd0\xb4\xd0\xb0";
    const std::string metaCyrillic = "<meta charset=\"windows-1251\">";
    const struct {
        const char* why;
        std::string page;
        std::int32_t type;
        std::string contentType;
        std::string description;
    } cases[] = {
        {"header charset", "<title>" + CyrillicTitle + "</title>", 1,
         "text/html; charset=windows-1251", news},
        {"meta charset", metaCyrillic + "<title>" + CyrillicTitle + "</title>", 1, "text/html",
         news},
        {"the header wins over the meta", metaCyrillic + "<title>caf\xc3\xa9</title>", 1,
         "text/html; charset=UTF-8", "caf\xc3\xa9"},
        {"meta description",
         metaCyrillic + "<meta name=\"description\" content=\"" + CyrillicTitle + "\">", 2, "",
         news},
        {"no charset, not UTF-8: Windows-1252", "<title>caf\xe9</title>", 1, "", "caf\xc3\xa9"},
        {"no charset, UTF-8", "<title>caf\xc3\xa9</title>", 1, "text/html", "caf\xc3\xa9"},
        {"UTF-16, whose title raw bytes would not show", Utf16Le("<title>hi</title>"), 1,
         "text/html; charset=UTF-16LE", "hi"},
    };
    // The third argument is the Content-Type as sent; the charset is taken from its parameter, so
    // an empty one leaves the page's own <meta> or bytes to decide.
    for (const auto& c : cases) {
        EXPECT_EQ(PageDescription(c.page, c.type, c.contentType), c.description) << c.why;
    }
}

// The import must hand the reply's content type on to the description, not just the page bytes.
TEST(PageDescriptionTest, AnImportedWatchTakesItsDescriptionInTheRepliesCharset) {
    const ImportContent content{true, "<title>" + CyrillicTitle + "</title>",
                                "text/html;charset=windows-1251"};
    const test::FakeClock clock;
    const TWatchObject imported =
        MakeImportedWatch("http://host/news", content, ImportOptions{}, clock);
    EXPECT_EQ(imported.Watch.Description, PageDescription(content.Bytes, 1, content.ContentType));
    // Without the header the windows-1251 bytes are read another way, so this shows the header was
    // really used.
    EXPECT_NE(imported.Watch.Description, PageDescription(content.Bytes, 1));
}

} // namespace
} // namespace zelmox
