#include "core/html/OpenElements.h"

#include "core/html/HtmlTagRoles.h"

namespace zelmox {

namespace {

constexpr std::size_t None = static_cast<std::size_t>(-1);

bool Names(const OpenElements::Element& element, const std::string& name, GumboTag tag) {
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

void OpenElements::Open(std::string name, GumboTag tag, bool counted, std::size_t reopenUnits) {
    counted_ += counted ? 1 : 0;
    selects_ += tag == GUMBO_TAG_SELECT ? 1 : 0;
    elements_.push_back({std::move(name), tag, counted, reopenUnits});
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

bool OpenElements::Close(const std::string& name, GumboTag tag) {
    const std::size_t found = Match(name, tag);
    if (found == None) {
        return false;
    }
    const bool alone = IsFormatting(tag) || tag == GUMBO_TAG_FORM;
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
