/*
 * Rewrites the rest of a page as escaped text plus control-character references. Add takes each
 * token from a MarkupTokenizer and sends tags to StartTag or EndTag, and AppendText writes into
 * the shared output string. Open and EndTag keep three kinds of state in step: the hidden element
 * and its nesting, the depth of elements that keep line breaks, and per-kind counts of open
 * blocks. A link's href is held until EndLink writes it.
 */
#include "core/html/TextOnlyMarkup.h"

#include "core/filters/TextLayout.h"
#include "core/html/HtmlNesting.h"
#include "core/html/HtmlTagRoles.h"

namespace zelmox {

namespace {

// A heading's end tag ends any heading.
GumboTag BlockKind(GumboTag tag) {
    return IsHeading(tag) ? GUMBO_TAG_H1 : tag;
}

} // namespace

void AppendText(std::string& out, std::string_view text, TextEscapes escapes) {
    std::string special;
    special += escapes.LessThan ? "<" : "";
    special += escapes.Ampersand ? "&" : "";
    special += escapes.LineBreaks ? "\r\n" : "";
    // Each pass copies the run up to the next special character, then writes that character's
    // escape; with no escape asked the set is empty and the whole text goes in one append. For
    // "a<b" with LessThan, it writes "a", then "&lt;", then "b".
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t next = text.find_first_of(special, at);
        out.append(text.substr(at, next == std::string_view::npos ? next : next - at));
        if (next == std::string_view::npos) {
            return;
        }
        switch (text[next]) {
        case '<':
            out += "&lt;";
            break;
        case '&':
            out += "&amp;";
            break;
        default:
            // Only '\r' or '\n' can reach here, since they are the only other characters the set
            // can hold.
            out += LineEndReference;
            break;
        }
        at = next + 1;
    }
}

void TextOnlyMarkup::Add(const MarkupToken& token, MarkupTokenizer& tokens) {
    switch (token.Kind) {
    case MarkupKind::Text:
        // LessThan is always set, so shown text never opens a tag; line breaks become references
        // only inside an element that keeps them.
        if (!Hidden()) {
            AppendText(out_, token.Source,
                       {.LessThan = true, .LineBreaks = preformattedDepth_ > 0});
        }
        break;
    case MarkupKind::StartTag:
        StartTag(token, tokens);
        break;
    case MarkupKind::EndTag:
        EndTag(token);
        break;
    case MarkupKind::Comment:
    case MarkupKind::Declaration:
        break;
    }
}

void TextOnlyMarkup::StartTag(const MarkupToken& token, MarkupTokenizer& tokens) {
    if (!token.Complete) {
        return;
    }
    const std::string name = LowerTagName(token.Name);
    const GumboTag tag = TagOf(name);
    const TagRole role = RoleOf(tag);
    if (role == TagRole::RawText || role == TagRole::PlainText) {
        // The contents are taken from the tokenizer even when hidden, so that markup inside them
        // is never read as tags; such an element is never opened.
        const std::string_view contents =
            role == TagRole::PlainText ? tokens.Rest() : tokens.RawText(name);
        if (!Hidden() && !HidesText(tag)) {
            // Textarea contents are read with their character references, the others as written.
            AppendText(out_, contents,
                       {.LessThan = true,
                        .Ampersand = tag != GUMBO_TAG_TEXTAREA,
                        .LineBreaks = KeepsLineBreaks(tag)});
        }
        return;
    }
    if (!Hidden() && scopes_.Drops(tag)) {
        return;
    }
    const bool endedHeld = Open(tag);
    if (Hidden()) {
        return;
    }
    if (tag == GUMBO_TAG_A) {
        StartLink(token);
    }
    // One line end for the blocks this start closed, then another for a tag that ends a line
    // itself.
    if (endedHeld) {
        out_ += LineEndReference;
    }
    if (EndsLine(tag)) {
        out_ += LineEndReference;
    } else if (IsCell(tag)) {
        out_ += ' ';
    }
}

// Takes the element as open; whether that ended blocks left open before it.
bool TextOnlyMarkup::Open(GumboTag tag) {
    if (Hidden()) {
        // Only nested elements of the hidden kind are counted, so that EndTag stops hiding at the
        // end tag that matches the outermost one.
        hiddenDepth_ += tag == hidden_ ? 1 : 0;
        return false;
    }
    // A second head is never made: what follows it shows.
    if (HidesText(tag) && tag != GUMBO_TAG_HEAD) {
        hidden_ = tag;
        hiddenDepth_ = 1;
        return false;
    }
    preformattedDepth_ += KeepsLineBreaks(tag) ? 1 : 0;
    openBlocks_[BlockKind(tag)] += OpensBlock(tag) ? 1 : 0;
    return scopes_.Start(tag);
}

void TextOnlyMarkup::EndTag(const MarkupToken& token) {
    if (!token.Complete) {
        return;
    }
    const GumboTag tag = TagOf(LowerTagName(token.Name));
    if (Hidden()) {
        if (tag == hidden_ && --hiddenDepth_ == 0) {
            hidden_ = GUMBO_TAG_LAST;
        }
        return;
    }
    if (scopes_.Drops(tag)) {
        return;
    }
    if (tag == GUMBO_TAG_A) {
        EndLink();
    }
    if (KeepsLineBreaks(tag) && preformattedDepth_ > 0) {
        --preformattedDepth_;
    }
    // "</p>" and "</br>" end a line even where none is open: a parser makes the element.
    int& open = openBlocks_[BlockKind(tag)];
    // Headings share one count: "<h2>x</h1>" raises the H1 count to 1, and the h1 end tag takes it
    // back to 0 and ends a line.
    const bool endsBlock = OpensBlock(tag) && open > 0;
    open -= endsBlock ? 1 : 0;
    if (scopes_.End(tag) || endsBlock || tag == GUMBO_TAG_P || tag == GUMBO_TAG_BR) {
        out_ += LineEndReference;
    }
}

// A link's start ends the one open before it, as a parser ends it.
void TextOnlyMarkup::StartLink(const MarkupToken& token) {
    // A link without an href leaves href_ empty after EndLink, so it writes no target; only the
    // first href attribute counts.
    EndLink();
    for (std::size_t i = 0; i < token.AttributeCount; ++i) {
        if (IsHref(token.Attributes[i])) {
            href_ = AttributeValue(token.Attributes[i]).substr(0, MaxTagLength);
            return;
        }
    }
}

void TextOnlyMarkup::EndLink() {
    if (!href_) {
        return;
    }
    out_ += LinkTargetStartReference;
    AppendText(out_, *href_, {.LessThan = true});
    out_ += LinkTargetEndReference;
    href_.reset();
}

} // namespace zelmox
