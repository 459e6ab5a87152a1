#pragma once

#include "core/html/MarkupTokenizer.h"
#include "core/html/OpenElements.h"

#include <array>
#include <cstddef>
#include <gumbo.h>

namespace zelmox {

// The most a parser may spend reopening formatting elements kept with their attributes, in
// units of about one element each (an attribute is one, and so is every 128 bytes of the tag).
// Ordinary pages nest a few such elements; a page that leaves more open loses the attributes of
// the rest, so that their reopening stays bounded as it does for bare ones.
inline constexpr std::size_t MaxReopenUnits = 64;

// What a parser reopens at every later token, at most: formatting elements (<b>, <font>, <a>)
// that a block closed stay on its list of elements to reopen until their own end tag. Of bare
// ones a parser keeps three alike at most, and one link; those kept with their attributes are
// bounded here by MaxReopenUnits. An element counts until its end tag ends it as the innermost
// open element, which never leaves a parser holding more than is counted.
class ReopenedFormatting {
public:
    // What reopening an element of this start tag costs; zero when it is not formatting or has
    // no attributes.
    static std::size_t UnitsOf(GumboTag tag, const MarkupToken& token);

    // Whether a formatting element of that cost keeps its attributes; a link always does.
    bool Affords(GumboTag tag, std::size_t units) const;
    // A formatting element opens, at that cost (zero when written bare).
    void Opened(GumboTag tag, std::size_t units);
    // The end tag of the innermost open element, when it is a formatting one, ends it.
    void Ended(const OpenElements::Element& element);

    // Whether a link is open, which a new one ends.
    bool LinkOpen() const { return link_ > 0; }
    // The most a parser reopens now, in units.
    std::size_t Units() const { return withAttributes_ + link_ + bare_; }

private:
    std::size_t withAttributes_ = 0;
    // A new link ends the one before it, on a parser's list too.
    std::size_t link_ = 0;
    std::size_t bare_ = 0;
    std::array<int, GUMBO_TAG_LAST + 1> bareOpen_{};
};

} // namespace zelmox
