#include "core/VisibleText.h"

#include "core/HtmlNesting.h"
#include "core/PageCharset.h"
#include "core/TextLayout.h"
#include "core/TextOnlyMarkup.h"

#include <algorithm>
#include <fstream>
#include <gumbo.h>
#include <iterator>
#include <memory>

namespace zelmox {

namespace {

// Every line costs a record of its own, larger than a short line's text.
constexpr std::size_t PageBytesPerLine = 8;
constexpr std::size_t MinimumLines = 4096;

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

// Gathers the text of a tree into lines, collapsing white space as a browser lays it out; or,
// without keepText, only counts them.
class LineCollector {
public:
    LineCollector(std::size_t maxLines, bool keepText) : maxLines_(maxLines), keepText_(keepText) {}

    void Reserve(std::size_t lines) { lines_.reserve(lines); }

    // Walks the tree with a stack of its own, so that no depth of page can exhaust the thread's.
    void Collect(const GumboNode* root) {
        struct Visit {
            const GumboNode* Node;
            bool Preformatted;
            bool Entered;
        };
        std::vector<Visit> pending{{root, false, false}};
        while (!pending.empty()) {
            Visit& visit = pending.back();
            const GumboNode* node = visit.Node;
            if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA ||
                node->type == GUMBO_NODE_WHITESPACE) {
                AddText(node->v.text.text, visit.Preformatted);
                pending.pop_back();
                continue;
            }
            const bool element = node->type == GUMBO_NODE_ELEMENT;
            const GumboTag tag = element ? node->v.element.tag : GUMBO_TAG_UNKNOWN;
            if ((!element && node->type != GUMBO_NODE_DOCUMENT) || HidesText(tag)) {
                pending.pop_back();
                continue;
            }
            if (visit.Entered) {
                if (EndsLine(tag)) {
                    EndLine();
                }
                pending.pop_back();
                continue;
            }
            visit.Entered = true;
            if (EndsLine(tag)) {
                EndLine();
            } else if (IsCell(tag)) {
                pendingSpace_ = true;
            }
            const bool preformatted = visit.Preformatted || KeepsLineBreaks(tag);
            const GumboVector& children =
                element ? node->v.element.children : node->v.document.children;
            // Pushed last to first, so that the first child is taken up first.
            for (unsigned i = children.length; i-- > 0;) {
                pending.push_back(
                    {static_cast<const GumboNode*>(children.data[i]), preformatted, false});
            }
        }
    }

    // The lines, or only how many there are.
    std::size_t Count() {
        PushLine();
        return count_;
    }
    std::vector<std::string> Take() {
        PushLine();
        return std::move(lines_);
    }

private:
    void AddText(std::string_view text, bool preformatted) {
        for (std::size_t at = 0; at < text.size(); ++at) {
            const char c = text[at];
            if (c == LineEndMark || (preformatted && c == '\n')) {
                EndLine();
            } else if (IsSpace(c)) {
                pendingSpace_ = true;
            } else if (IsC1Control(text, at)) {
                ++at;
            } else if (!IsControl(static_cast<unsigned char>(c))) {
                if (pendingSpace_ && lineHasText_) {
                    Append(' ');
                }
                pendingSpace_ = false;
                Append(c);
            }
        }
    }

    void Append(char c) {
        if (keepText_) {
            current_ += c;
        }
        lineHasText_ = true;
    }

    void EndLine() {
        if (count_ + 1 >= maxLines_) {
            // The last line takes the rest of the text.
            pendingSpace_ = true;
            return;
        }
        PushLine();
        pendingSpace_ = false;
    }

    void PushLine() {
        if (!lineHasText_) {
            return;
        }
        if (keepText_) {
            lines_.push_back(std::move(current_));
            current_.clear();
        }
        ++count_;
        lineHasText_ = false;
    }

    std::size_t maxLines_;
    bool keepText_;
    std::vector<std::string> lines_;
    std::size_t count_ = 0;
    std::string current_;
    bool lineHasText_ = false;
    bool pendingSpace_ = false;
};

} // namespace

std::vector<std::string> VisibleLines(std::string_view page, std::string_view headerCharset) {
    const std::string text = WithNestingBounded(PageAsUtf8(page, headerCharset));
    // The parser's error list copies its stack of open elements at every error; only the text is
    // wanted here.
    static const GumboOptions options = [] {
        GumboOptions textOnly = kGumboDefaultOptions;
        textOnly.max_errors = 0;
        return textOnly;
    }();
    const std::unique_ptr<GumboOutput, void (*)(GumboOutput*)> tree(
        gumbo_parse_with_options(&options, text.data(), text.size()),
        [](GumboOutput* output) { gumbo_destroy_output(&options, output); });
    const std::size_t maxLines = std::max(MinimumLines, page.size() / PageBytesPerLine);
    // Counted first, so that the lines take one allocation of the size they need: a vector that
    // grows by doubling holds up to three times as much while it moves.
    LineCollector counter(maxLines, false);
    counter.Collect(tree->document);
    LineCollector collector(maxLines, true);
    collector.Reserve(counter.Count());
    collector.Collect(tree->document);
    return collector.Take();
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace zelmox
