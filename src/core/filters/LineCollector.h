#pragma once

#include <gumbo.h>
#include <string>
#include <string_view>
#include <vector>

namespace zelmox {

class ElementChoice;
class LinkResolver;

// What a LineCollector reads besides the text.
struct LineOptions {
    // Only the text of the region (its outermost elements, each on lines of its own) counts,
    // and what is left out does not.
    const ElementChoice* Choice = nullptr;
    // When set, each link's target follows its text: " <https://example.org/x>".
    const LinkResolver* Links = nullptr;
    // Resolved targets may take this many bytes in all; past them a target is the href as
    // written, which the page holds already, so that no page's text outgrows it many times.
    std::size_t LinkBudget = 0;
    // Whether to note, for each line, the elements that hold all of it.
    bool NoteHolders = false;
};

// The visible text of a parsed page, line by line: no script, style, template, title or comment
// text; block elements and <br> end lines; runs of white space read as one space; control
// characters, which never show, left out; empty lines dropped. Past maxLines the rest of the text
// joins the last line. Without keepText it only counts the lines, so that they can be given
// one allocation of the size they need.
class LineCollector {
public:
    // The innermost elements that hold a line, innermost first, at most this many.
    static constexpr std::size_t MaxHolders = 16;

    struct Lines {
        std::vector<std::string> Text;
        // Only with NoteHolders: one entry per line.
        std::vector<std::vector<const GumboNode*>> Holders;
    };

    LineCollector(std::size_t maxLines, bool keepText, LineOptions options = {});

    void Reserve(std::size_t lines) { lines_.Text.reserve(lines); }

    // Walks the tree with a stack of its own, so that no depth of page can exhaust the thread's.
    void Collect(const GumboNode* root);

    std::size_t Count();
    Lines Take();

private:
    struct Visit;

    void Enter(Visit& visit, GumboTag tag);
    void Leave(const Visit& visit, GumboTag tag);
    bool Counts() const;
    void AddText(std::string_view text, bool preformatted);
    void AddPlainText(std::string_view text, bool preformatted);
    void AddLinkTarget(std::string_view href);
    // Text that shows, after the space pending before it.
    void Append(std::string_view shown);
    void EndLine();
    void PushLine();

    std::size_t maxLines_;
    bool keepText_;
    LineOptions options_;
    Lines lines_;
    std::size_t count_ = 0;
    std::string current_;
    bool lineHasText_ = false;
    bool pendingSpace_ = false;
    bool inRegion_ = false;
    std::size_t linkBytes_ = 0;
    // The elements entered and not left yet, and how few of them the current line has seen open.
    std::vector<const GumboNode*> open_;
    std::size_t lineHeldBy_ = 0;
};

// The lines of the tree below root, counted first and then collected.
LineCollector::Lines CollectLines(const GumboNode* root, std::size_t maxLines,
                                  LineOptions options = {});

} // namespace zelmox
