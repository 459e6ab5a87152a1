#pragma once

#include <gumbo.h>
#include <string>
#include <string_view>

namespace zelmox {

// How a "Leave out" list names an element so that the next load's page, built from the same
// template, gives the name to the same element: by its id, else by its tag and classes, else by
// its place, a path of ":nth-child" steps from the nearest ancestor with an id or from the body.
// Names are escaped as a browser reads them. Empty for the root and the body, which hold
// everything, and for an element too deep below any anchor to name by its place.
std::string StableSelector(const GumboNode* node);

// Whether a name that StableSelector gave names the element by its place.
bool IsByPlace(std::string_view selector);

} // namespace zelmox
