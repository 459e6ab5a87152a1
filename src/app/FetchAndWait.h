#pragma once

#include "scan/ContentFetch.h"

#include <string>

namespace zelmox {

// One fetch of the address from the source, waited for in an event loop of its own: for the
// commands that look at a page without keeping it.
FetchResult FetchAndWait(ContentSource& source, const std::string& address);

// Lets the event loop run for this long, so that a page is loaded again only after it.
void WaitSeconds(int seconds);

} // namespace zelmox
