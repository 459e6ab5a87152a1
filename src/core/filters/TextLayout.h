#pragma once

#include <gumbo.h>

namespace zelmox {

// How the elements of a page lay out its visible text: the one home of these rules, for the walk
// over the parsed page and for the rewriting of a page too large to parse whole (HtmlNesting).

// Elements whose contents never show: scripts, styles, templates, the title, the head.
bool HidesText(GumboTag tag);

// Elements that start and end a line of their own, <br> among them.
bool EndsLine(GumboTag tag);

// Elements that end lines and hold what follows until their end: all but <br> and <hr>.
bool OpensBlock(GumboTag tag);

// Table cells, whose text is set apart from the cell before by a space.
bool IsCell(GumboTag tag);

// Elements whose line breaks show as written.
bool KeepsLineBreaks(GumboTag tag);

} // namespace zelmox
