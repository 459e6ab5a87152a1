#pragma once

#include "core/filters/SelectorList.h"

#include <gumbo.h>
#include <string_view>

namespace zelmox {

// Whether an element's attribute passes a test of a selector, with HTML's case rules: names
// without case; values with it, but for the attributes whose values HTML has always compared
// without case ("type", "lang", ...) unless the "s" flag says otherwise. An empty value never
// starts, ends or is held in another, nor is it a word of one.
bool AttributeMatches(const GumboElement& element, const AttributeTest& test);

// Whether two values are the same, without regard to ASCII letter case if asked.
bool SameValue(std::string_view a, std::string_view b, bool ignoreCase);

// Whether a white-space separated list holds a word, as "class" and "~=" read it.
bool HoldsWord(std::string_view list, std::string_view word, bool ignoreCase);

// The value of an element's attribute; null when it has none.
const char* AttributeOf(const GumboElement& element, const char* name);

} // namespace zelmox
