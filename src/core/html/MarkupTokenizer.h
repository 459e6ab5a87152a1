#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zelmox {

// What a stretch of a page is to an HTML parser.
enum class MarkupKind {
    Text,
    StartTag,
    EndTag,
    Comment,
    // <!DOCTYPE ...>, <!...>, <?...>, </ with no name: nothing that builds an element or shows.
    Declaration,
};

// One stretch of a page, as an HTML parser's tokenizer splits it. The views point into the page.
struct MarkupToken {
    static constexpr std::size_t MaxAttributes = 32;

    MarkupKind Kind = MarkupKind::Text;
    // The whole stretch as written.
    std::string_view Source;
    // A tag's name as written.
    std::string_view Name;
    // A tag written to end in "/>".
    bool SelfClosing = false;
    // False for a tag the page ends inside, which a parser drops.
    bool Complete = true;
    // A tag's first attributes, each as written ("name", "name=value", "name = 'value'").
    std::array<std::string_view, MaxAttributes> Attributes{};
    std::size_t AttributeCount = 0;
    // Whether the tag has more attributes than it holds.
    bool MoreAttributes = false;
};

// The value of an attribute as a token holds it ("href = 'x'" gives "x"), without its quotes and
// undecoded; empty for an attribute without one.
std::string_view AttributeValue(std::string_view attribute);

// Whether an attribute as a token holds it is an href, in any letter case.
bool IsHref(std::string_view attribute);

// Splits a page where an HTML parser's tokenizer does: a tag ends at the first ">" outside its
// quoted attribute values, a comment at "-->" or "--!>", the text of a script at the end tag that
// its escapes leave standing. Whoever rewrites a page before it is parsed then sees the very tags
// the parser will see. Each byte is looked at a bounded number of times.
class MarkupTokenizer {
public:
    explicit MarkupTokenizer(std::string_view page) : page_(page) {}

    bool AtEnd() const { return at_ >= page_.size(); }

    // The next stretch; only when not AtEnd().
    MarkupToken Next();

    // Right after the start tag of an element whose contents are raw text (script, style,
    // textarea, title, xmp, iframe, noembed, noframes; name in lower case): those contents, up to
    // the end tag that Next returns next, or to the end of the page.
    std::string_view RawText(std::string_view name);

    // The rest of the page, which after <plaintext> is all text.
    std::string_view Rest();

private:
    bool StartsMarkup(std::size_t at) const;
    MarkupToken Tag(std::size_t open, bool end) const;
    MarkupToken UpTo(MarkupKind kind, std::size_t open, std::size_t close) const;
    std::size_t CommentEnd(std::size_t open) const;
    bool EndTagAt(std::size_t at, std::string_view name) const;
    bool ScriptTagAt(std::size_t at) const;
    std::size_t ScriptEnd() const;

    std::string_view page_;
    std::size_t at_ = 0;
};

} // namespace zelmox
