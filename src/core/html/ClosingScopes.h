#pragma once

#include <gumbo.h>
#include <vector>

namespace zelmox {

// Follows, in a page read as text alone, the elements that end whatever was opened inside them:
// table cells, <select>, <button>. A block left open inside one (a <p> in a cell, the last
// <option> of a list) ends where it ends, and so does its line; a block ended in time does not
// end another.
class ClosingScopes {
public:
    // Whether the start tag ends blocks left open (a cell or a row ends the cell before it).
    bool Start(GumboTag tag);
    // Whether the end tag ends blocks left open.
    bool End(GumboTag tag);
    // Whether a parser drops the tag here: the parts of a table outside one.
    bool Drops(GumboTag tag) const;

private:
    struct Scope {
        GumboTag Tag;
        int OpenBlocks = 0;
    };

    bool EndCell();
    bool EndThrough(std::size_t index);

    std::vector<Scope> scopes_;
    int tables_ = 0;
};

} // namespace zelmox
