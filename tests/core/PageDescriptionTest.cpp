// The description a watch takes from its page: bounded, on one line, cut between characters.
#include "core/ImportedWatch.h"

#include <gtest/gtest.h>
#include <string>

namespace zelmox {
namespace {

std::string Repeated(const std::string& text, std::size_t times) {
    std::string result;
    for (std::size_t i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

TEST(PageDescriptionTest, TitleOrMetaDescriptionCutToTheLongestAndKeptOnOneLine) {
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
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageDescription(c.page, c.type), c.description)
            << c.page.substr(0, 60) << " type " << c.type;
    }
}

} // namespace
} // namespace zelmox
