/*
 * Tests the digest and keyword helpers. MD5String with MD5Print must give the lowercase hex digest
 * of every byte. ProcessNonTaggedContent must digest only the text outside tags. ProcessKeywords
 * must report whether any nonempty keyword occurs in the text, folding only ASCII letters.
 */
#include "core/rules/Digest.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace zelmox {
namespace {

// ProcessNonTaggedContent returns this same printed form, which is why its results are compared
// with Md5Text of the text expected to survive.
std::string Md5Text(std::string_view text) {
    return MD5Print(MD5String(text));
}

TEST(DigestTest, MatchesRfc1321TestSuiteInLowerCase) {
    const std::pair<std::string_view, std::string_view> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, expected] : vectors) {
        EXPECT_EQ(Md5Text(text), expected) << "text: " << text;
    }
}

TEST(DigestTest, CoversEveryByteIncludingNul) {
    // The length argument keeps the NUL. Built from the literal alone, the string would stop at it
    // and equal "a", so the next check would compare equal inputs.
    const std::string withNul("a\0b", 3);
    EXPECT_NE(Md5Text(withNul), Md5Text("a"));
    EXPECT_NE(Md5Text("line\r\n"), Md5Text("line\n"));
}

TEST(NonTaggedContentTest, KeepsOnlyBytesAfterAClosingBracket) {
    EXPECT_EQ(ProcessNonTaggedContent("Hello<b>World</b>!"), Md5Text("World!"));
    // Traced: "<p>" is hidden, "a " is kept, "< b and c >" is hidden as if it were a tag, and " d"
    // is kept, leaving "a  d" with two spaces.
    EXPECT_EQ(ProcessNonTaggedContent("<p>a < b and c > d"), Md5Text("a  d"));
    // A ">" outside a tag is dropped and a "<" hides everything up to the next ">".
    EXPECT_EQ(ProcessNonTaggedContent("x>a>b<c>d<<e>>f<"), Md5Text("abdf"));

    // When nothing survives, the result is still a digest, that of the empty string, not an empty
    // result.
    const std::string empty = Md5Text("");
    EXPECT_EQ(ProcessNonTaggedContent("no brackets at all"), empty);
    EXPECT_EQ(ProcessNonTaggedContent("<p>"), empty);
    EXPECT_EQ(ProcessNonTaggedContent(""), empty);
}

TEST(NonTaggedContentTest, IgnoresTagInsidesButNotSpaceBetweenTags) {
    const std::string base = ProcessNonTaggedContent("<p class=a>Text</p><!-- one --><i>x</i>");
    EXPECT_EQ(ProcessNonTaggedContent("<P CLASS=\"b\" id=7>Text</P><!-- two --><I>x</I>"), base);
    // Whitespace between tags, like a changed letter case in the text below, reaches the digest,
    // unlike anything inside brackets.
    EXPECT_NE(ProcessNonTaggedContent("<p class=a>Text</p> <!-- one --><i>x</i>"), base);
    EXPECT_NE(ProcessNonTaggedContent("<p class=a>Text</p>\r\n<!-- one --><i>x</i>"), base);
    EXPECT_NE(ProcessNonTaggedContent("<p class=a>text</p><!-- one --><i>x</i>"), base);
}

TEST(KeywordTest, MatchesSubstringsFoldingOnlyAsciiLetters) {
    EXPECT_TRUE(ProcessKeywords("TODAY'S PRICE", {"price"}));
    EXPECT_TRUE(ProcessKeywords("Prices drop", {"price"}));
    EXPECT_TRUE(ProcessKeywords("Concatenate", {"cat"}));
    EXPECT_TRUE(ProcessKeywords("big SALE", {"none", "sAlE"}));
    EXPECT_FALSE(ProcessKeywords("pric e", {"price"}));

    // "\xc3\xa9" and "\xc3\x89" are the UTF-8 bytes of a small and a capital e with acute.
    EXPECT_TRUE(ProcessKeywords("caf\xc3\xa9", {"CAF\xc3\xa9"}));
    // Only ASCII letters fold, so the differing bytes of the accented capital and small letter
    // never match.
    EXPECT_FALSE(ProcessKeywords("CAF\xc3\x89", {"caf\xc3\xa9"}));
}

TEST(KeywordTest, EmptyKeywordsNeverMatch) {
    EXPECT_TRUE(ProcessKeywords("xfoox", {"foo", ""}));
    EXPECT_TRUE(ProcessKeywords("xfoox", {"", "foo"}));
    // An empty keyword is skipped rather than matching everywhere, so a list of only empty
    // keywords, or no list at all, gives false even for empty text.
    EXPECT_FALSE(ProcessKeywords("xfoox", {""}));
    EXPECT_FALSE(ProcessKeywords("xfoox", {}));
    EXPECT_FALSE(ProcessKeywords("", {""}));
}

} // namespace
} // namespace zelmox
