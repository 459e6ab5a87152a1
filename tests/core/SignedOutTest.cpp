// When a fetched page shows that its watch is signed out: a password field that was not there
// before (with a session), or the text the watch must show missing.
#include "core/rules/SignedOut.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zelmox {
namespace {

// The content type a server sends with an HTML page; cases that pass an empty type stand for a
// local file, and there the content itself decides, as the local HTML and text file cases show.
constexpr const char* Html = "text/html; charset=utf-8";

// A signed-in page with no password field; "Welcome back, Anna" and "Balance: 12.40" are the texts
// the must-contain cases look for.
const std::string MemberPage =
    "<html><body><h1>Your account</h1><p>Welcome back, Anna</p><p>Balance: 12.40</p></body></html>";

// Wraps one form field in a posting form; called with "" it gives a page with no field at all,
// whose only text is the heading and the button, both "Sign in".
std::string SignInPage(const std::string& field) {
    return "<html><body><h1>Sign in</h1><form method=post>" + field +
           "<button>Sign in</button></form></body></html>";
}

TEST(SignedOutTest, PasswordFieldThatAppearsEndsTheSession) {
    struct Case {
        const char* Name;
        bool HasSession;
        // The page kept from the previous fetch, handed over through a callback; std::nullopt
        // means nothing was kept, and then a new password field cannot be told.
        std::optional<std::string> Before;
        std::string Page;
        std::string ContentType;
        bool SignedOut;
    };
    const std::vector<Case> cases = {
        {"appears", true, MemberPage, SignInPage("<input type=password name=p>"), Html, true},
        {"type in capitals", true, MemberPage, SignInPage("<INPUT TYPE=\"PASSWORD\">"), Html, true},
        {"was there before", true, SignInPage("<input type=password>"),
         SignInPage("<input type=password id=again>"), Html, false},
        {"absent", true, MemberPage, SignInPage("<input type=text name=user>"), Html, false},
        {"a type that only starts like it", true, MemberPage,
         SignInPage("<input type=\"password-hint\">"), Html, false},
        {"in a comment", true, MemberPage, SignInPage("<!-- <input type=password> -->"), Html,
         false},
        {"in a script's string", true, MemberPage,
         SignInPage("<script>const f = '<input type=\"password\">';</script>"), Html, false},
        {"in a template, which a browser does not show", true, MemberPage,
         SignInPage("<template><input type=password></template>"), Html, false},
        {"without a session", false, MemberPage, SignInPage("<input type=password>"), Html, false},
        {"nothing kept to compare with", true, std::nullopt, SignInPage("<input type=password>"),
         Html, false},
        {"not HTML", true, MemberPage, "<input type=password>", "text/plain", false},
        {"a local HTML file", true, MemberPage,
         "\xEF\xBB\xBF\n<!DOCTYPE html><form><input type=password></form>", "", true},
        {"a local text file", true, MemberPage, "notes: <input type=password>", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The first argument carries whether the watch has a session and its must-contain text,
        // empty here so only the password rule is tested; the result is "" or SignedOutReason.
        const std::string failure =
            SignedOutFailure({c.HasSession, {}}, c.Page, c.ContentType, [&c] { return c.Before; });
        EXPECT_EQ(failure, c.SignedOut ? SignedOutReason : "");
    }
}

TEST(SignedOutTest, MustContainTextMissingIsAFailure) {
    struct Case {
        const char* Name;
        std::string MustContain;
        std::string Page;
        std::string ContentType;
        std::string Failure;
    };
    // Each Failure is the exact message: the asked text quoted on one line, with the escape byte
    // and the line end each shown as a space, and anything past 100 characters cut to 100 and an
    // ellipsis; the Windows-1252 byte 0xFC still matches the page's UTF-8 "ü".
    const std::vector<Case> cases = {
        {"present", "Welcome back", MemberPage, Html, ""},
        {"letter case aside", "WELCOME BACK, anna", MemberPage, Html, ""},
        {"missing", "Welcome back", SignInPage(""), Html, "'Welcome back' is not on the page"},
        {"in an attribute only", "Welcome back",
         "<html><body><a title=\"Welcome back\">Home</a></body></html>", Html,
         "'Welcome back' is not on the page"},
        {"in a script only", "Welcome back",
         "<html><body><script>var s = 'Welcome back';</script></body></html>", Html,
         "'Welcome back' is not on the page"},
        {"split by markup and lines", "Welcome back Anna",
         "<html><body><p>Welcome <b>back</b></p><div>Anna</div></body></html>", Html, ""},
        {"with a no-break space", "Balance: 12", "<p>Balance:&nbsp;12.40</p>", Html, ""},
        {"letters beyond ASCII", "ÜBERSICHT", "<p>Kontoübersicht</p>", Html, ""},
        {"a pattern's signs are plain text", "1+1 (a.b)", "<p>1+1 (a.b)</p>", Html, ""},
        {"a pattern's signs do not match other text", "a.b", "<p>axb</p>", Html,
         "'a.b' is not on the page"},
        {"text file: the text itself", "<b>Balance", "<b>Balance</b> 12", "text/plain", ""},
        {"none asked", "", SignInPage(""), Html, ""},
        {"blanks only", " \t", SignInPage(""), Html, ""},
        {"quoted on one line", "Wel\x1b[2Jcome\nback", "<p>Welcome</p>", Html,
         "'Wel [2Jcome back' is not on the page"},
        {"quoted cut", std::string(150, 'x'), "<p>y</p>", Html,
         "'" + std::string(100, 'x') + "…' is not on the page"},
        {"typed in Windows-1252",
         "Konto\xFC"
         "bersicht",
         "<p>Kontoübersicht</p>", Html, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // No session and an empty callback, so the password rule never applies and each result
        // comes from the must-contain text alone.
        EXPECT_EQ(SignedOutFailure({false, c.MustContain}, c.Page, c.ContentType, {}), c.Failure);
    }
}

TEST(SignedOutTest, PasswordFieldIsToldBeforeMissingText) {
    const std::string page = SignInPage("<input type=password>");
    // The field is new and "Welcome back" is missing too: the password reason is the one told.
    EXPECT_EQ(SignedOutFailure({true, "Welcome back"}, page, Html, [] { return MemberPage; }),
              SignedOutReason);
    // With the must-contain text present, the new password field alone still means signed out.
    EXPECT_EQ(SignedOutFailure({true, "Sign in"}, page, Html, [] { return MemberPage; }),
              SignedOutReason);
    // The earlier page already had the field, so only the missing text is told.
    EXPECT_EQ(SignedOutFailure({true, "Welcome back"}, page, Html, [&page] { return page; }),
              "'Welcome back' is not on the page");
}

} // namespace
} // namespace zelmox
