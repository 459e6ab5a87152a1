#include "core/filters/LineCollector.h"

#include "core/filters/ElementChoice.h"
#include "core/filters/LinkResolver.h"
#include "core/filters/TextLayout.h"
#include "core/html/HtmlNesting.h"
#include "core/html/TextOnlyMarkup.h"

#include <algorithm>

namespace zelmox {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// C0 controls and DEL, which must not reach a terminal or a label; C1 controls are checked on
// their UTF-8 form.
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

bool IsC1Control(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size() &&
           static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

// Bytes that show as they are, which most text is made of: neither white space nor a control
// character, nor the lead byte of a C1 control.
bool ShowsAsItIs(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte != 0x7F && byte != 0xC2;
}

const char* HrefOf(const GumboNode* link) {
    const GumboAttribute* href = gumbo_get_attribute(&link->v.element.attributes, "href");
    return href == nullptr ? nullptr : href->value;
}

} // namespace

struct LineCollector::Visit {
    const GumboNode* Node;
    bool Preformatted = false;
    bool Entered = false;
    // Whether the element opened the region.
    bool OpensRegion = false;
};

LineCollector::LineCollector(std::size_t maxLines, bool keepText, LineOptions options)
    : maxLines_(maxLines), keepText_(keepText), options_(options) {}

void LineCollector::Collect(const GumboNode* root) {
    std::vector<Visit> pending{{root}};
    while (!pending.empty()) {
        Visit& visit = pending.back();
        const GumboNode* node = visit.Node;
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA ||
            node->type == GUMBO_NODE_WHITESPACE) {
            if (Counts()) {
                AddText(node->v.text.text, visit.Preformatted);
            }
            pending.pop_back();
            continue;
        }
        const bool element = node->type == GUMBO_NODE_ELEMENT;
        const GumboTag tag = element ? node->v.element.tag : GUMBO_TAG_UNKNOWN;
        const bool leftOut =
            element && options_.Choice != nullptr && options_.Choice->IsExcluded(node);
        if ((!element && node->type != GUMBO_NODE_DOCUMENT) || HidesText(tag) || leftOut) {
            pending.pop_back();
            continue;
        }
        if (visit.Entered) {
            Leave(visit, tag);
            pending.pop_back();
            continue;
        }
        visit.Entered = true;
        Enter(visit, tag);
        const bool preformatted = visit.Preformatted || KeepsLineBreaks(tag);
        const GumboVector& children =
            element ? node->v.element.children : node->v.document.children;
        // Pushed last to first, so that the first child is taken up first.
        for (unsigned i = children.length; i-- > 0;) {
            pending.push_back({static_cast<const GumboNode*>(children.data[i]), preformatted});
        }
    }
}

void LineCollector::Enter(Visit& visit, GumboTag tag) {
    if (options_.Choice != nullptr && !inRegion_ && options_.Choice->IsRegion(visit.Node)) {
        EndLine();
        inRegion_ = true;
        visit.OpensRegion = true;
    }
    if (EndsLine(tag)) {
        EndLine();
    } else if (IsCell(tag)) {
        pendingSpace_ = true;
    }
    if (options_.NoteHolders && visit.Node->type == GUMBO_NODE_ELEMENT) {
        open_.push_back(visit.Node);
    }
}

void LineCollector::Leave(const Visit& visit, GumboTag tag) {
    if (tag == GUMBO_TAG_A && Counts()) {
        if (const char* href = HrefOf(visit.Node)) {
            AddLinkTarget(href);
        }
    }
    if (EndsLine(tag)) {
        EndLine();
    }
    if (visit.OpensRegion) {
        EndLine();
        inRegion_ = false;
    }
    if (options_.NoteHolders && visit.Node->type == GUMBO_NODE_ELEMENT) {
        open_.pop_back();
        lineHeldBy_ = std::min(lineHeldBy_, open_.size());
    }
}

bool LineCollector::Counts() const {
    return options_.Choice == nullptr || !options_.Choice->HasRegion() || inRegion_;
}

// Text reduced past the markup budget holds each link's href between marks; a mark the page
// wrote itself, unmatched or too long for an href, is a control character like any other.
void LineCollector::AddText(std::string_view text, bool preformatted) {
    if (text.find(LinkTargetStart) == std::string_view::npos) {
        AddPlainText(text, preformatted);
        return;
    }
    std::size_t plainFrom = 0;
    std::size_t markStart = std::string_view::npos;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == LinkTargetStart) {
            markStart = at;
        } else if (text[at] == LinkTargetEnd && markStart != std::string_view::npos &&
                   at - markStart - 1 <= MaxTagLength) {
            AddPlainText(text.substr(plainFrom, markStart - plainFrom), preformatted);
            AddLinkTarget(text.substr(markStart + 1, at - markStart - 1));
            plainFrom = at + 1;
            markStart = std::string_view::npos;
        }
    }
    AddPlainText(text.substr(plainFrom), preformatted);
}

// Runs of text that shows as it is are taken whole: a page's text passes here byte by byte.
void LineCollector::AddPlainText(std::string_view text, bool preformatted) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t runEnd = at;
        while (runEnd < text.size() && ShowsAsItIs(text[runEnd])) {
            ++runEnd;
        }
        if (runEnd > at) {
            Append(text.substr(at, runEnd - at));
            at = runEnd;
            continue;
        }
        const char c = text[at];
        if (c == LineEndMark || (preformatted && c == '\n')) {
            EndLine();
        } else if (IsSpace(c)) {
            pendingSpace_ = true;
        } else if (IsC1Control(text, at)) {
            ++at;
        } else if (!IsControl(static_cast<unsigned char>(c))) {
            Append(text.substr(at, 1));
        }
        ++at;
    }
}

void LineCollector::AddLinkTarget(std::string_view href) {
    if (options_.Links == nullptr) {
        return;
    }
    std::string target;
    if (keepText_) {
        target =
            linkBytes_ < options_.LinkBudget ? options_.Links->Resolve(href) : std::string(href);
        linkBytes_ += target.size();
        std::erase_if(target, [](char c) { return IsControl(static_cast<unsigned char>(c)); });
    }
    AddPlainText(" <" + target + ">", false);
}

void LineCollector::Append(std::string_view shown) {
    if (pendingSpace_ && lineHasText_ && keepText_) {
        current_ += ' ';
    }
    pendingSpace_ = false;
    if (keepText_) {
        current_ += shown;
    }
    if (!lineHasText_) {
        lineHeldBy_ = open_.size();
    }
    lineHasText_ = true;
}

void LineCollector::EndLine() {
    if (count_ + 1 >= maxLines_) {
        // The last line takes the rest of the text.
        pendingSpace_ = true;
        return;
    }
    PushLine();
    pendingSpace_ = false;
}

void LineCollector::PushLine() {
    if (!lineHasText_) {
        return;
    }
    if (keepText_) {
        lines_.Text.push_back(std::move(current_));
        current_.clear();
        if (options_.NoteHolders) {
            std::vector<const GumboNode*>& holders = lines_.Holders.emplace_back();
            for (std::size_t i = lineHeldBy_; i-- > 0 && holders.size() < MaxHolders;) {
                holders.push_back(open_[i]);
            }
        }
    }
    ++count_;
    lineHasText_ = false;
}

std::size_t LineCollector::Count() {
    PushLine();
    return count_;
}

LineCollector::Lines LineCollector::Take() {
    PushLine();
    return std::move(lines_);
}

LineCollector::Lines CollectLines(const GumboNode* root, std::size_t maxLines,
                                  LineOptions options) {
    // Counted first, so that the lines take one allocation of the size they need: a vector that
    // grows by doubling holds up to three times as much while it moves.
    LineCollector counter(maxLines, false, options);
    counter.Collect(root);
    LineCollector collector(maxLines, true, options);
    collector.Reserve(counter.Count());
    collector.Collect(root);
    return collector.Take();
}

} // namespace zelmox
