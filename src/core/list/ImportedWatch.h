#pragma once

#include "core/base/Clock.h"
#include "core/list/Watch.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelmox {

struct ImportOptions {
    std::int32_t ScanType = ScanEntireFile;
    bool AutoDescription = true;
    std::int32_t AutoDescriptionType = 1;
    // Web pages are fetched by running their scripts, and their watches keep doing so.
    bool Render = false;
    // ... in this session (a name the session rules allow), when not empty.
    std::string Session = {};
};

// A description taken from a page is at most this many characters long.
inline constexpr std::size_t LongestPageDescription = 250;

// The description a page gives of itself: its title for type 1, its meta description for type 2,
// nothing for any other type. Stored as UTF-8, read in the charset of the reply's Content-Type
// header value, else of the page's <meta>. Cut to the longest description, control characters as
// spaces.
std::string PageDescription(std::string_view content, std::int32_t type,
                            std::string_view contentType = {});

// What reading or fetching an imported address gave.
struct ImportContent {
    bool Ok = false;
    std::string Bytes;
    // The reply's Content-Type header value; empty for a file.
    std::string ContentType;
};

// Fills what a new watch records of its first content: AddressMD5, the digest its scan type keeps
// (none for the keyword scan, nor for a visible text its filters cannot be applied to), the times
// and the three sizes. contentType is the reply's Content-Type header value.
void RecordFirstContent(TWatch& watch, std::string_view content, const Clock& clock,
                        std::string_view contentType = {});

// A new watch for one address of an import list, with its starting values taken from the content.
// An address that could not be read becomes a manual-mode watch with sizes 0.
TWatchObject MakeImportedWatch(const std::string& address, const ImportContent& content,
                               const ImportOptions& options, const Clock& clock);

} // namespace zelmox
