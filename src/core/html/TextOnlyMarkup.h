#pragma once

#include "core/html/ClosingScopes.h"
#include "core/html/MarkupTokenizer.h"

#include <array>
#include <gumbo.h>
#include <optional>
#include <string>
#include <string_view>

namespace zelmox {

// What a rewritten page holds where a tag that only ended a line was left out: a reference to a
// control character, which the parser reads as LineEndMark and the visible text as a line end.
// The parser reads the page's own control characters as U+FFFD, so that only a reference makes
// one, and one that a page writes itself only ends a line.
inline constexpr std::string_view LineEndReference = "&#1;";
inline constexpr char LineEndMark = '\x01';

// Where a link's target stands in text reduced past the markup budget, which holds no element: its
// href between two references to control characters, right after the link's text. The visible
// text reads the href there as the link's target (or leaves it out), as it reads the href of a
// link that the parser was given.
inline constexpr std::string_view LinkTargetStartReference = "&#2;";
inline constexpr std::string_view LinkTargetEndReference = "&#3;";
inline constexpr char LinkTargetStart = '\x02';
inline constexpr char LinkTargetEnd = '\x03';

// How text is written into a rewritten page.
struct TextEscapes {
    // "<" as "&lt;", so that text can never join what follows into a tag.
    bool LessThan = false;
    // "&" as "&amp;", for raw text that the parser would not decode.
    bool Ampersand = false;
    // Line breaks as LineEndReference, for text whose line breaks show.
    bool LineBreaks = false;
};

// Appends text to a rewritten page, escaped as asked.
void AppendText(std::string& out, std::string_view text, TextEscapes escapes = {});

// Writes what is left of a page once the markup that the parser is given has reached its bound:
// only what the visible text is made of, so that the rest of the page costs the parser no
// element at all. A tag that ends a line becomes LineEndReference, a table cell a space, hidden
// contents and every other tag and comment go, and line breaks inside <pre> become
// LineEndReference. A link's href is kept between its marks.
class TextOnlyMarkup {
public:
    explicit TextOnlyMarkup(std::string& out) : out_(out) {}

    // Carries on inside an element that the parser was given open.
    void Inside(GumboTag tag) { Open(tag); }

    // Writes the token; the tokenizer gives the contents of raw-text elements.
    void Add(const MarkupToken& token, MarkupTokenizer& tokens);

    // The page has ended: the target of a link still open is written.
    void Finish() { EndLink(); }

private:
    void StartTag(const MarkupToken& token, MarkupTokenizer& tokens);
    void EndTag(const MarkupToken& token);
    bool Open(GumboTag tag);
    bool Hidden() const { return hidden_ != GUMBO_TAG_LAST; }
    void StartLink(const MarkupToken& token);
    void EndLink();

    std::string& out_;
    // The outermost open element whose contents do not show, and how many alike are open.
    GumboTag hidden_ = GUMBO_TAG_LAST;
    int hiddenDepth_ = 0;
    int preformattedDepth_ = 0;
    ClosingScopes scopes_;
    // Blocks opened and not ended yet, by element (headings as one): the end tag of a block that
    // is not open ends no line.
    std::array<int, GUMBO_TAG_LAST + 1> openBlocks_{};
    // The href of the link open, as written; links do not nest.
    std::optional<std::string_view> href_;
};

} // namespace zelmox
