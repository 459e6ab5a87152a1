#include "core/html/OpenElements.h"

#include "core/html/HtmlTagRoles.h"

namespace zelmox {

namespace {

constexpr std::size_t None = static_cast<std::size_t>(-1);

// An HTML end tag ends only an HTML element.
bool Names(const OpenElements::Element& element, const std::string& name, GumboTag tag) {
    if (element.Namespace != GUMBO_NAMESPACE_HTML) {
        return false;
    }
    if (IsHeading(tag)) {
        return IsHeading(element.Tag);
    }
    return tag == GUMBO_TAG_UNKNOWN ? element.Name == name : element.Tag == tag;
}

} // namespace

bool OpenElements::HasRoomFor(bool counted) const {
    const auto size = static_cast<int>(elements_.size());
    return size < 2 * maxDepth_ && (!counted || counted_ < maxDepth_);
}

void OpenElements::Open(Element element) {
    counted_ += element.Counted ? 1 : 0;
    selects_ += element.Tag == GUMBO_TAG_SELECT ? 1 : 0;
    elements_.push_back(std::move(element));
}

// The innermost open element that the end tag ends, or None: the search stops where a parser's
// does, at an element that bounds the scope, inside a <select> (which only its own end tag
// leaves), and for an element that is neither special nor formatting at any special one.
std::size_t OpenElements::Match(const std::string& name, GumboTag tag) const {
    const bool stopsAtSpecial = !IsSpecial(tag) && !IsFormatting(tag);
    for (std::size_t i = elements_.size(); i-- > 0;) {
        const Element& element = elements_[i];
        if (Names(element, name, tag)) {
            return i;
        }
        if (BoundsScope(element.Tag) || element.Tag == GUMBO_TAG_SELECT ||
            (stopsAtSpecial && IsSpecial(element.Tag))) {
            return None;
        }
    }
    return None;
}

std::pair<GumboNamespaceEnum, bool> OpenElements::Opening(GumboTag tag) const {
    if (tag == GUMBO_TAG_SVG) {
        return {GUMBO_NAMESPACE_SVG, true};
    }
    if (tag == GUMBO_TAG_MATH) {
        return {GUMBO_NAMESPACE_MATHML, true};
    }
    if (!InForeign() || LeavesForeign(tag)) {
        return {GUMBO_NAMESPACE_HTML, false};
    }
    const GumboNamespaceEnum space = elements_.back().Namespace;
    // <title> holds HTML in svg only; <mi> and its kind in MathML only.
    const bool svgHtml =
        tag == GUMBO_TAG_FOREIGNOBJECT || tag == GUMBO_TAG_DESC || tag == GUMBO_TAG_TITLE;
    const bool holdsHtml = HoldsHtml(tag) && (space == GUMBO_NAMESPACE_SVG) == svgHtml;
    return {space, !holdsHtml};
}

// Inside svg or MathML an end tag ends the innermost foreign element of its name; at the first
// HTML element on the way it is read as HTML's (None).
std::size_t OpenElements::ForeignMatch(const std::string& name) const {
    for (std::size_t i = elements_.size(); i-- > 0;) {
        if (elements_[i].Namespace == GUMBO_NAMESPACE_HTML) {
            return None;
        }
        if (elements_[i].Name == name) {
            return i;
        }
    }
    return None;
}

bool OpenElements::Close(const std::string& name, GumboTag tag) {
    const bool inForeignElement =
        !elements_.empty() && elements_.back().Namespace != GUMBO_NAMESPACE_HTML;
    const std::size_t foreign = inForeignElement ? ForeignMatch(name) : None;
    const std::size_t found = foreign != None ? foreign : Match(name, tag);
    if (found == None) {
        return false;
    }
    const bool alone = foreign == None && (IsFormatting(tag) || tag == GUMBO_TAG_FORM);
    Remove(found, alone ? found + 1 : elements_.size());
    return true;
}

void OpenElements::Remove(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        counted_ -= elements_[i].Counted ? 1 : 0;
        selects_ -= elements_[i].Tag == GUMBO_TAG_SELECT ? 1 : 0;
    }
    elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(from),
                    elements_.begin() + static_cast<std::ptrdiff_t>(to));
}

} // namespace zelmox
