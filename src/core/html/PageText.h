#pragma once

#include <string_view>

namespace zelmox {

// Both searches look at the page where it lies: a page of many megabytes is neither copied nor
// changed, and what they return is a part of it.

// The text between the first "<TITLE>" and the first "</TITLE>" (tags found in any letter case,
// text returned as written); empty when either is missing or nothing lies between.
std::string_view GetPageTitle(std::string_view content);

// The text after the first <META NAME="DESCRIPTION" CONTENT=" up to the next double quote.
std::string_view GetMetaDescription(std::string_view content);

} // namespace zelmox
