#pragma once

#include "LocalHttpServer.h"

#include <atomic>
#include <string>

namespace zelmox::test {

// A stand-in for a site with members' pages, on 127.0.0.1. /member shows the member page to a
// browser that holds the member cookie and a sign-in form (with a password field) to any other;
// posting the form to /signin sets the cookie (one without an expiry, which a browser keeps only
// while it runs, as many sites' sign-ins do) and sends the browser on to /member. /sign-in-now is
// a page that posts the form itself once loaded, standing in for a user who signs in.
class SignInSite {
public:
    static constexpr const char* MemberText = "Balance: 1024 coins";
    static constexpr const char* SignedOutText = "Please sign in";

    SignInSite() {
        http_.Server().Get(
            "/member", [this](const httplib::Request& request, httplib::Response& response) {
                ++memberHits_;
                const bool member =
                    request.get_header_value("Cookie").find(Cookie) != std::string::npos;
                response.set_content(member ? MemberPage() : SignInPage(), "text/html");
            });
        http_.Server().Post("/signin", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Set-Cookie", std::string(Cookie) + "; Path=/; HttpOnly");
            response.set_redirect("/member", 303);
        });
        http_.Server().Get(
            "/sign-in-now", [](const httplib::Request&, httplib::Response& response) {
                response.set_content(SignInPage() + "<script>addEventListener('load', () => "
                                                    "setTimeout(() => document.forms[0].submit(), "
                                                    "50));</script>",
                                     "text/html");
            });
        started_ = http_.Start();
    }

    bool Started() const { return started_; }
    std::string Url(const std::string& path) const { return http_.Url(path); }
    int MemberHits() const { return memberHits_; }

private:
    static constexpr const char* Cookie = "member=7c1e";

    static std::string MemberPage() {
        return std::string("<html><body><p>") + MemberText + "</p></body></html>";
    }
    static std::string SignInPage() {
        return std::string("<html><body><p>") + SignedOutText +
               "</p><form method=\"post\" action=\"/signin\"><input name=\"user\" value=\"ann\">"
               "<input type=\"password\" name=\"password\" value=\"secret\"></form></body></html>";
    }

    LocalHttpServer http_;
    std::atomic<int> memberHits_{0};
    bool started_ = false;
};

} // namespace zelmox::test
