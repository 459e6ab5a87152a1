#include "core/html/HtmlNesting.h"

#include "core/filters/TextLayout.h"
#include "core/html/HtmlTagRoles.h"
#include "core/html/MarkupTokenizer.h"
#include "core/html/OpenElements.h"
#include "core/html/ReopenedFormatting.h"
#include "core/html/TextOnlyMarkup.h"

#include <algorithm>
#include <optional>

namespace zelmox {

namespace {

// Past the budget, the markup is still given whole up to a tag that ends a line, where closing
// what is open adds no line end of its own, or until this much more is spent.
constexpr long Grace = 1024;

bool IsDoctype(std::string_view declaration) {
    constexpr std::string_view doctype = "<!doctype";
    return declaration.size() >= doctype.size() &&
           std::equal(doctype.begin(), doctype.end(), declaration.begin(),
                      [](char a, char b) { return a == (b | 0x20); });
}

// Rewrites a page token by token; see BoundMarkup.
class MarkupBound {
public:
    MarkupBound(std::string_view page, int maxDepth)
        : tokens_(page), open_(maxDepth), budget_(static_cast<long>(MarkupUnits(page.size()))) {
        out_.reserve(page.size());
    }

    BoundedMarkup Run() {
        while (!tokens_.AtEnd()) {
            const MarkupToken token = tokens_.Next();
            if (textOnly_) {
                textOnly_->Add(token, tokens_);
            } else {
                Whole(token);
            }
        }
        if (textOnly_) {
            textOnly_->Finish();
        }
        return {std::move(out_), cut_};
    }

private:
    void Whole(const MarkupToken& token) {
        switch (token.Kind) {
        case MarkupKind::Text:
            if (Afford(1 + ReopenCharge(), token)) {
                AppendText(out_, token.Source);
            }
            break;
        case MarkupKind::Comment:
        case MarkupKind::Declaration:
            // Neither the text nor a selector sees a comment, and a parser makes a node of each:
            // only the doctype, which decides how a browser matches classes, is kept.
            if (!IsDoctype(token.Source)) {
                LeaveOut();
            } else if (Afford(1, token)) {
                out_ += token.Source;
            }
            break;
        case MarkupKind::StartTag:
            StartTag(token);
            break;
        case MarkupKind::EndTag:
            EndTag(token);
            break;
        }
    }

    void StartTag(const MarkupToken& token) {
        std::string name = LowerTagName(token.Name);
        const GumboTag tag = TagOf(name);
        const auto [space, holdsForeign] = open_.Opening(tag);
        // In svg and MathML every element nests, whatever its role in HTML.
        const bool foreign = space != GUMBO_NAMESPACE_HTML;
        const TagRole role = foreign ? TagRole::Nests : RoleOf(tag);
        // Inside a <select> a parser drops raw-text elements but scripts and text areas, and
        // then reads their contents as markup.
        const bool droppedInSelect = (role == TagRole::RawText || role == TagRole::PlainText) &&
                                     open_.InSelect() && tag != GUMBO_TAG_SCRIPT &&
                                     tag != GUMBO_TAG_TEXTAREA;
        // A parser drops a tag that the page ends inside.
        if (!token.Complete || droppedInSelect) {
            LeaveOut();
            return;
        }
        if (!Afford(1 + ReopenCharge() + token.AttributeCount, token)) {
            return;
        }
        // A start tag may end elements a parser holds open (a <p> ends the one before it), and
        // with them the formatting elements inside, which it then reopens.
        mayReopen_ = mayReopen_ || !IsFormatting(tag) ||
                     (tag == GUMBO_TAG_A && reopened_.LinkOpen()) || tag == GUMBO_TAG_NOBR;
        std::size_t reopenUnits = ReopenedFormatting::UnitsOf(tag, token);
        const bool keepsAttributes = reopened_.Affords(tag, reopenUnits);
        // "<path/>" in svg ends the element it starts.
        if (role == TagRole::Nests && !(foreign && token.SelfClosing)) {
            const bool counted = !token.SelfClosing;
            if (!open_.HasRoomFor(counted)) {
                ++leftOutOpen_;
                cut_ = true;
                LeaveOut();
                return;
            }
            reopenUnits = keepsAttributes ? reopenUnits : 0;
            open_.Open({.Name = name,
                        .Tag = tag,
                        .Counted = counted,
                        .ReopenUnits = reopenUnits,
                        .Namespace = space,
                        .HoldsForeign = holdsForeign});
            if (IsFormatting(tag)) {
                reopened_.Opened(tag, reopenUnits);
            }
        }
        out_ += Written(token, keepsAttributes);
        if (role == TagRole::RawText) {
            AppendText(out_, tokens_.RawText(name));
        } else if (role == TagRole::PlainText) {
            AppendText(out_, tokens_.Rest());
        } else {
            NoteCell(tag, true);
            // A parser drops the parts of a table outside one, and a second body.
            const bool made =
                role != TagRole::Root && tag != GUMBO_TAG_TR && tag != GUMBO_TAG_CAPTION;
            ReduceAtLineEnd(tag, made, made && role == TagRole::EndsItself);
        }
    }

    void EndTag(const MarkupToken& token) {
        const std::string name = LowerTagName(token.Name);
        const GumboTag tag = TagOf(name);
        const auto& elements = open_.Elements();
        // Inside svg or MathML any end tag may end an element.
        const bool foreign = !elements.empty() && elements.back().Namespace != GUMBO_NAMESPACE_HTML;
        const TagRole role = foreign ? TagRole::Nests : RoleOf(tag);
        if (!token.Complete) {
            LeaveOut();
            return;
        }
        // The end of an element whose start was left out for its depth.
        if (role == TagRole::Nests && leftOutOpen_ > 0) {
            --leftOutOpen_;
            LeaveOut();
            return;
        }
        // An end tag makes no element; it may end formatting elements that a parser reopens.
        if (!Afford(0, token)) {
            return;
        }
        const bool endsInnermost = !elements.empty() && role == TagRole::Nests &&
                                   elements.back().Tag == tag &&
                                   (tag != GUMBO_TAG_UNKNOWN || elements.back().Name == name);
        if (endsInnermost && IsFormatting(tag)) {
            reopened_.Ended(elements.back());
        } else {
            mayReopen_ = true;
        }
        // "</p>" and "</br>" make the element they end.
        const bool ended = role == TagRole::Nests ? open_.Close(name, tag)
                                                  : tag == GUMBO_TAG_P || tag == GUMBO_TAG_BR;
        // Attributes of an end tag mean nothing to a parser but its work.
        if (token.AttributeCount == 0 && token.Source.size() <= MaxTagLength) {
            out_ += token.Source;
        } else {
            out_ += "</" + name + ">";
        }
        NoteCell(tag, false);
        ReduceAtLineEnd(tag, ended, false);
    }

    // The start tag as the parser is given it: whole, or with what attributes it keeps.
    std::string Written(const MarkupToken& token, bool keepsAttributes) {
        if (keepsAttributes && !token.MoreAttributes && token.Source.size() <= MaxTagLength) {
            return std::string(token.Source);
        }
        cut_ = cut_ || token.AttributeCount > 0;
        std::string written = "<" + LowerTagName(token.Name);
        for (std::size_t i = 0; keepsAttributes && i < token.AttributeCount; ++i) {
            const std::string_view attribute = token.Attributes[i];
            if (written.size() + attribute.size() + 3 > MaxTagLength) {
                break;
            }
            written += ' ';
            written += attribute;
        }
        written += token.SelfClosing ? " />" : ">";
        return written;
    }

    // What reopening formatting elements costs the token after one that may have ended them: a
    // parser reopens them all at once, and then holds them open again.
    std::size_t ReopenCharge() {
        const std::size_t units = mayReopen_ ? reopened_.Units() : 0;
        mayReopen_ = false;
        return units;
    }

    // Spends units of the budget; once even the grace past it is spent, the token and the rest
    // of the page are reduced to text.
    bool Afford(std::size_t units, const MarkupToken& token) {
        budget_ -= static_cast<long>(units);
        if (budget_ >= -Grace) {
            return true;
        }
        ReduceToText();
        textOnly_->Add(token, tokens_);
        return false;
    }

    // Whether a table cell is open, which the open elements do not hold (a cell ends itself).
    void NoteCell(GumboTag tag, bool start) {
        if (IsCell(tag) || tag == GUMBO_TAG_TR || tag == GUMBO_TAG_TABLE) {
            cellOpen_ = start && IsCell(tag);
        }
    }

    // Once the budget is spent, the rest is reduced to text right after a tag that ended a line
    // that shows: one that made or ended an element. A block that ends itself, just opened, is
    // not among the open elements and carries on too.
    void ReduceAtLineEnd(GumboTag tag, bool madeOrEnded, bool opensBlockThatEndsItself) {
        const auto& elements = open_.Elements();
        if (budget_ >= 0 || !madeOrEnded || !EndsLine(tag) ||
            std::any_of(elements.begin(), elements.end(),
                        [](const OpenElements::Element& open) { return HidesText(open.Tag); })) {
            return;
        }
        ReduceToText();
        if (opensBlockThatEndsItself) {
            textOnly_->Inside(tag);
        }
    }

    void ReduceToText() {
        cut_ = true;
        LeaveOut();
        // What is still open is closed here; the text-only rest carries on inside it.
        const auto& elements = open_.Elements();
        for (auto element = elements.rbegin(); element != elements.rend(); ++element) {
            out_ += "</" + element->Name + ">";
        }
        textOnly_.emplace(out_);
        for (const OpenElements::Element& element : elements) {
            textOnly_->Inside(element.Tag);
        }
        if (cellOpen_) {
            textOnly_->Inside(GUMBO_TAG_TD);
        }
    }

    // A token is left out: text that ends in "<" must not join the text after it into a tag.
    void LeaveOut() {
        if (!out_.empty() && out_.back() == '<') {
            out_.pop_back();
            out_ += "&lt;";
        }
    }

    MarkupTokenizer tokens_;
    std::string out_;
    OpenElements open_;
    std::optional<TextOnlyMarkup> textOnly_;
    long budget_;
    // Start tags left out for their depth whose end tag has not come yet.
    std::size_t leftOutOpen_ = 0;
    bool cellOpen_ = false;
    ReopenedFormatting reopened_;
    bool mayReopen_ = false;
    bool cut_ = false;
};

} // namespace

std::size_t MarkupUnits(std::size_t pageBytes) {
    return std::max(MinimumMarkupUnits, pageBytes / BytesPerMarkupUnit);
}

BoundedMarkup BoundMarkup(std::string_view page, int maxDepth) {
    return MarkupBound(page, maxDepth).Run();
}

} // namespace zelmox
