// Where a page is split: wherever the parser's own tokenizer splits it, or a rewritten page would
// hide tags from the bounds or show the parser tags that were counted as text.
#include "core/html/MarkupTokenizer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zelmox {
namespace {

// Each token as its kind's letter (Text, Start, End, Comment, Declaration), "!" when the page ends
// inside it, and its source.
std::vector<std::string> Tokens(std::string_view page) {
    std::vector<std::string> tokens;
    MarkupTokenizer tokenizer(page);
    while (!tokenizer.AtEnd()) {
        const MarkupToken token = tokenizer.Next();
        // The letter is picked by the kind's integer value, so the kinds must stay in the order
        // Text, Start, End, Comment, Declaration for the letters to be right. The ":" or "!" shows
        // whether the token was complete.
        tokens.push_back(std::string(1, "TSECD"[static_cast<int>(token.Kind)]) +
                         (token.Complete ? ":" : "!") + std::string(token.Source));
    }
    return tokens;
}

// Quoted ">" does not end a tag. A "<" without a tag name stays text. "<!-->" and "--!>" close
// comments, and "</ x>" and "</>" are declarations. An unterminated start tag is marked
// incomplete, while an unterminated comment is not.
TEST(MarkupTokenizerTest, SplitsWhereAParserDoes) {
    using Split = std::vector<std::string>;
    const struct {
        const char* page;
        Split tokens;
    } cases[] = {
        {"<a href=\"x>y\" b='>' c=d>t</a>", {"S:<a href=\"x>y\" b='>' c=d>", "T:t", "E:</a>"}},
        {"1 < 2 <3 <", {"T:1 < 2 <3 <"}},
        {"<!-->a<!--->b<!-- x --!>c<!-- -- -->",
         {"C:<!-->", "T:a", "C:<!--->", "T:b", "C:<!-- x --!>", "T:c", "C:<!-- -- -->"}},
        {"<?php x ?><!DOCTYPE html></ x></>",
         {"D:<?php x ?>", "D:<!DOCTYPE html>", "D:</ x>", "D:</>"}},
        {"a</", {"T:a</"}},
        {"<p class=\"a>", {"S!<p class=\"a>"}},
        {"<!-- open", {"C:<!-- open"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tokens(c.page), c.tokens) << c.page;
    }
}

TEST(MarkupTokenizerTest, RawTextEndsAtTheEndTagAParserTakes) {
    const struct {
        const char* page;
        const char* name;
        const char* raw;
    } cases[] = {
        {"<style>a</style-x>b</STYLE >c", "style", "a</style-x>b"},
        {"<title>t</title/>", "title", "t"},
        {"<script>x<!--<script></script>y--></script>", "script", "x<!--<script></script>y-->"},
        {"<script>x<!--<script></script></script>z", "script", "x<!--<script></script>"},
        {"<script>x<!--></script>", "script", "x<!-->"},
        {"<xmp>no end</xmp", "xmp", "no end</xmp"},
    };
    for (const auto& c : cases) {
        MarkupTokenizer tokenizer(c.page);
        // Next consumes the opening tag. RawText then reads up to an end tag a parser would take:
        // any case, trailing space or "/" allowed, but not "</style-x>". Inside a script's
        // "<!--<script>" the first "</script>" does not count. Without a matching end tag, the
        // rest of the page is returned.
        tokenizer.Next();
        EXPECT_EQ(tokenizer.RawText(c.name), c.raw) << c.page;
    }
}

TEST(MarkupTokenizerTest, AttributesAreTakenAsWrittenUpToTheirNumber) {
    MarkupTokenizer tokenizer("<div a = \"1\" b='2'c=3 =d e/>");
    const MarkupToken token = tokenizer.Next();
    EXPECT_EQ(token.Name, "div");
    EXPECT_TRUE(token.SelfClosing);
    // Attributes are raw source slices, so spaces around "=" stay, "=d" counts as an attribute of
    // its own, and "e" has no value.
    EXPECT_EQ(std::vector<std::string_view>(token.Attributes.begin(),
                                            token.Attributes.begin() + token.AttributeCount),
              (std::vector<std::string_view>{"a = \"1\"", "b='2'", "c=3", "=d", "e"}));
    std::string many = "<p";
    // The loop runs MaxAttributes + 1 times, one attribute more than fits. So the count must stop
    // at the cap, and MoreAttributes must report the rest.
    for (std::size_t i = 0; i <= MarkupToken::MaxAttributes; ++i) {
        many += " a" + std::to_string(i);
    }
    many += ">";
    MarkupTokenizer manyTokenizer(many);
    const MarkupToken manyToken = manyTokenizer.Next();
    EXPECT_EQ(manyToken.AttributeCount, MarkupToken::MaxAttributes);
    EXPECT_TRUE(manyToken.MoreAttributes);
}

} // namespace
} // namespace zelmox
