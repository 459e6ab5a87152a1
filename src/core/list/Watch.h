#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelmox {

// Change levels a watch's Changed field takes besides 0..4.
inline constexpr std::int32_t ChangedFailed = 999;
inline constexpr std::int32_t MaxChangeLevel = 4;
inline constexpr std::size_t MaxChangeHistory = 20;
// The longest interval of a watch of its own, in minutes: the longest Auto Scan interval.
inline constexpr std::int32_t LongestWatchInterval = 35'791;
// The longest validator (ETag, Last-Modified) kept and sent back. Real ones are a few dozen bytes;
// a longer one is a server's mistake or a trap, and is dropped rather than cut, since a cut one
// would never match.
inline constexpr std::size_t LongestValidator = 256;
// The most kept versions a watch looks back over for a page that came back.
inline constexpr std::int32_t MaxSeenBefore = 100;

// Scan types: how a change is detected.
enum ScanTypes : std::int32_t {
    ScanEntireFile = 0,
    ScanTextBetweenTags = 1,
    ScanSizeComparison = 2,
    ScanKeywords = 3,
    ScanVisibleText = 4,
};

// The stored fields of a watch, named after the data-file keys. Texts are bytes exactly as read
// from a data file or a page.
struct TWatch {
    std::string Description;
    std::string Address;
    std::string AddressMD5;
    std::int32_t ScanType = 0;
    std::string Added;
    std::string LastScan;
    std::string LastChange;
    std::string BeforeChange;
    std::string MD5;
    std::vector<std::string> Keyword;
    std::int32_t Manual = 0;
    std::int32_t OriginalSize = 0;
    std::int32_t BeforeSize = 0;
    std::int32_t AfterSize = 0;
    // What the visible text is narrowed to before its digest: the elements of the CSS selector
    // list Region alone, without those of Exclude, with the matches of the Ignore patterns taken
    // out and, when LinkTargets is 1, the target of each link after its text.
    std::string Region;
    std::string Exclude;
    std::vector<std::string> Ignore;
    std::int32_t LinkTargets = 0;
    // 1: the page's scripts are run before its text is read.
    std::int32_t Render = 0;
    // Why the last scan failed: its time stamp, a space and the reason; empty after a success.
    std::string LastError;
    // Failed scans in a row.
    std::int32_t Failures = 0;
    // Minutes between two checks of this watch; 0 for the Auto Scan interval of the settings.
    std::int32_t Interval = 0;
    // The validators of the last version fetched, which the next request sends back so that an
    // unchanged page is not sent again; 1 in NoConditional asks plainly, for servers that answer
    // such requests wrongly.
    std::string ETag;
    std::string LastModified;
    std::int32_t NoConditional = 0;
    // The server asked (429 or 503 with Retry-After) not to be asked again before this time stamp.
    std::string RetryAfter;
    // When above 0: a page that is one of the watch's last SeenBefore kept versions again is no
    // change (pages that flip between states).
    std::int32_t SeenBefore = 0;
    // The session (a persistent browser profile under the data folder) the page is rendered in,
    // for pages shown only to a signed-in user; empty for none. Only rendered watches use it.
    std::string Session;
    // Text the page must show; a page without it is a failure (signed out), not a change. Empty
    // for none.
    std::string MustContain;

    bool operator==(const TWatch&) const = default;
};

// A watch as a grid row holds it: its record plus the status the scans and clear commands keep.
struct TWatchObject {
    bool Highlighted = false;
    std::int32_t Changed = 0;
    TWatch Watch;
    std::vector<std::string> ChangeHistory;

    bool operator==(const TWatchObject&) const = default;
};

// Empties the identity and scan state of a watch; Added, BeforeChange, the lists and the filters
// stay.
void ResetWatch(TWatchObject& object);

// A watch given a new address or scan type is a new watch from the time stamp on: nothing its old
// page gave (digest, sizes, times, the server's validators and pause) carries over.
void StartWatchAfresh(TWatch& watch, const std::string& stamp);

// Appends a change time stamp, dropping the oldest entry when exactly 20 are held.
void AddChangeHistory(TWatchObject& object, const std::string& stamp);

// LastError as the time its fetch failed and why: the stamp (which holds one space), a space, and
// the reason. A value of another shape is all reason, with no stamp.
struct FailureRecord {
    std::string_view Stamp;
    std::string_view Reason;
};
FailureRecord SplitLastError(std::string_view lastError);

// When the watch was last checked, as its grid row shows it: the time its last fetch failed,
// where one has failed since its last success (LastScan keeps the last success), else LastScan.
std::string_view LastCheckTime(const TWatch& watch);

// The digest text that names a watch's snapshot files: MD5 of Address followed by the decimal
// ScanType.
std::string ComputeAddressMD5(const TWatch& watch);

// True for exactly 32 hexadecimal digits, the only AddressMD5 form a file name may be built from.
bool IsDigestText(const std::string& text);

} // namespace zelmox
