#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelmox {

// What a scan records when a watch's page shows that the watch is no longer signed in.
inline constexpr const char* SignedOutReason = "signed out: sign in again";

// What a watch tells of how its page looks signed in.
struct SignInSigns {
    // The watch is fetched in a browser session of its own: a sign-in form that was not on its
    // page before means the session has ended.
    bool HasSession = false;
    // Text the page shows only to a signed-in user; empty for none.
    std::string_view MustContain;
};

// The last version of the page that the watch kept, read only when it is needed (reading and
// parsing it costs); none when no version is kept.
using LastKeptPage = std::function<std::optional<std::string>()>;

// Why a fetched page is its watch's page signed out, in the words a failed scan records; empty
// when it is not. A signed-out page is a failure, never a change: the watch keeps comparing with
// the last page it saw signed in. contentType is the reply's Content-Type header value, empty for
// a local file.
//  - With a session: the page shows a password field and the last kept version showed none (a
//    page that always had one, a "change your password" page say, stays watched as it is; so
//    does a page without a version kept to compare with).
//  - With MustContain: the page does not show the text (PageShowsText).
std::string SignedOutFailure(const SignInSigns& signs, std::string_view content,
                             std::string_view contentType, const LastKeptPage& lastKept);

// Whether an HTML page holds an <input type=password> (the type in any letter case), as the
// parser the filters use reads it: a tag in a comment or in a script's text is none. Content that
// is not HTML holds no field.
bool ShowsPasswordField(std::string_view content, std::string_view contentType);

// Whether the content shows the text as a reader finds it with a browser's "Find": in an HTML page
// its visible text (VisibleLines: no markup, attribute, script or style counts), in other content
// the text itself. Letter case does not count, as in a browser's search, and any run of blanks or
// line ends matches any other: the user types what they read, and a page may show in capitals what
// it holds in lower case, or break a line where the user typed a space.
bool PageShowsText(std::string_view content, std::string_view contentType, std::string_view text);

// "'<text>' is not on the page", the text made fit for one line and cut.
std::string NotOnPageReason(std::string_view text);

} // namespace zelmox
