#include "core/filters/ElementChoice.h"

#include "core/filters/TextLayout.h"
#include "core/rules/Digest.h"

#include <cstdint>
#include <litehtml.h>
#include <memory>
#include <vector>

namespace zelmox {

namespace {

// Whether a compound fits an element is the CSS library's decision: an element of the library is
// loaded in turn with the name and attributes of each element of the page and asked. How the
// steps of a selector stand to each other is decided here, by the walk: the library's own walk
// tests every ancestor again for each step, which grows with the depth of the page to the power
// of the steps (a page 512 elements deep took 46 s for a selector of four steps and one element)
// and recurses once per ancestor; nor is a tree of the library's elements built, at over a
// kilobyte an element.
class ProbeElement final : public litehtml::html_tag {
public:
    ProbeElement() : html_tag(nullptr) {}

    void Load(const GumboElement& element) {
        m_attrs.clear();
        m_class_values.clear();
        set_tagName(TagName(element).c_str());
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            set_attr(attribute->name, attribute->value);
        }
    }

private:
    static std::string TagName(const GumboElement& element) {
        if (element.tag != GUMBO_TAG_UNKNOWN) {
            return gumbo_normalized_tagname(element.tag);
        }
        GumboStringPiece name = element.original_tag;
        gumbo_tag_from_original_text(&name);
        return AsciiLower(std::string_view(name.data, name.length));
    }
};

enum class Pick { None, Region, Exclude };

struct CompiledStep {
    litehtml::css_element_selector Compound;
    Combinator Relation = Combinator::Descendant;
    bool First = false;
    // What the element that matches a selector's last step is picked for.
    Pick Picks = Pick::None;
};

using StepFlags = std::vector<std::uint8_t>;

// What the walk keeps for an open element: the steps it matched, those it or an ancestor matched,
// and those its latest element child and any element child so far matched.
struct Frame {
    StepFlags Matched;
    StepFlags Above;
    StepFlags LastChild;
    StepFlags AnyChild;

    void Reset(std::size_t steps) {
        for (StepFlags* flags : {&Matched, &Above, &LastChild, &AnyChild}) {
            flags->assign(steps, 0);
        }
    }
};

void Compile(const SelectorList& list, Pick picks, std::vector<CompiledStep>& steps) {
    for (const std::vector<SelectorStep>& selector : list.Selectors) {
        for (std::size_t i = 0; i < selector.size(); ++i) {
            CompiledStep& step = steps.emplace_back();
            step.Compound.parse(selector[i].Compound);
            step.Relation = selector[i].Relation;
            step.First = i == 0;
            step.Picks = i + 1 == selector.size() ? picks : Pick::None;
        }
    }
}

class ChoiceWalk {
public:
    ChoiceWalk(std::vector<CompiledStep> steps, std::unordered_set<const GumboNode*>& regions,
               std::unordered_set<const GumboNode*>& excluded)
        : steps_(std::move(steps)), regions_(regions), excluded_(excluded),
          probe_(std::make_shared<ProbeElement>()),
          probeParent_(std::make_shared<litehtml::html_tag>(nullptr)) {
        // ":not()" is only tested on an element that has a parent.
        probe_->parent(probeParent_);
    }

    void Walk(const GumboNode* root) {
        struct Visit {
            const GumboNode* Node;
            bool Entered;
        };
        std::vector<Visit> pending{{root, false}};
        // The page itself is the parent frame of its root element, and matches nothing.
        FrameAt(0).Reset(steps_.size());
        std::size_t depth = 1;
        while (!pending.empty()) {
            Visit& visit = pending.back();
            if (visit.Entered) {
                --depth;
                pending.pop_back();
                continue;
            }
            const GumboNode* node = visit.Node;
            const bool document = node->type == GUMBO_NODE_DOCUMENT;
            if (!document) {
                FrameAt(depth);
                if (!Enter(node, frames_[depth - 1], frames_[depth])) {
                    pending.pop_back();
                    continue;
                }
                ++depth;
            }
            visit.Entered = !document;
            const GumboVector& children =
                document ? node->v.document.children : node->v.element.children;
            if (document) {
                pending.pop_back();
            }
            for (unsigned i = children.length; i-- > 0;) {
                const auto* child = static_cast<const GumboNode*>(children.data[i]);
                if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE) {
                    pending.push_back({child, false});
                }
            }
        }
    }

private:
    // Frames are kept by depth and reused, so that the walk allocates once per depth.
    Frame& FrameAt(std::size_t depth) {
        if (frames_.size() <= depth) {
            frames_.resize(depth + 1);
        }
        return frames_[depth];
    }

    // Matches an element against every step and notes what it picks; whether its children are
    // walked too.
    bool Enter(const GumboNode* node, Frame& parent, Frame& own) {
        own.Reset(steps_.size());
        probeLoaded_ = false;
        bool region = false;
        bool excluded = false;
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            const CompiledStep& step = steps_[i];
            if ((step.First || Related(step.Relation, parent, i - 1)) && Fits(node, step)) {
                own.Matched[i] = 1;
                region = region || step.Picks == Pick::Region;
                excluded = excluded || step.Picks == Pick::Exclude;
            }
        }
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            parent.LastChild[i] = own.Matched[i];
            parent.AnyChild[i] |= own.Matched[i];
            own.Above[i] = parent.Above[i] | own.Matched[i];
        }
        // What is left out goes with all it holds, regions too.
        if (excluded) {
            excluded_.insert(node);
            return false;
        }
        // Template contents never show; they are matched only as siblings of what does.
        const bool shows = node->type == GUMBO_NODE_ELEMENT && !HidesText(node->v.element.tag);
        if (region && shows) {
            regions_.insert(node);
        }
        return shows;
    }

    static bool Related(Combinator relation, const Frame& parent, std::size_t previous) {
        switch (relation) {
        case Combinator::Child:
            return parent.Matched[previous] != 0;
        case Combinator::NextSibling:
            return parent.LastChild[previous] != 0;
        case Combinator::LaterSibling:
            return parent.AnyChild[previous] != 0;
        default:
            return parent.Above[previous] != 0;
        }
    }

    bool Fits(const GumboNode* node, const CompiledStep& step) {
        if (!probeLoaded_) {
            probe_->Load(node->v.element);
            probeLoaded_ = true;
        }
        return probe_->select(step.Compound, true) != litehtml::select_no_match;
    }

    std::vector<CompiledStep> steps_;
    std::unordered_set<const GumboNode*>& regions_;
    std::unordered_set<const GumboNode*>& excluded_;
    std::shared_ptr<ProbeElement> probe_;
    std::shared_ptr<litehtml::html_tag> probeParent_;
    bool probeLoaded_ = false;
    std::vector<Frame> frames_;
};

} // namespace

ElementChoice::ElementChoice(const GumboNode* root, const SelectorList& region,
                             const SelectorList& exclude)
    : hasRegion_(!region.Empty()) {
    if (region.Empty() && exclude.Empty()) {
        return;
    }
    std::vector<CompiledStep> steps;
    Compile(region, Pick::Region, steps);
    Compile(exclude, Pick::Exclude, steps);
    ChoiceWalk(std::move(steps), regions_, excluded_).Walk(root);
}

} // namespace zelmox
