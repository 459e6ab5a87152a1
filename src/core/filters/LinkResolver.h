#pragma once

#include <memory>
#include <string>
#include <string_view>

struct Curl_URL;

namespace zelmox {

// Where the links of a page lead: each href resolved against the page's address by the network
// library's URL parser, as a browser resolves it. A local file's page is based on its file
// address.
class LinkResolver {
public:
    explicit LinkResolver(std::string_view pageAddress);
    ~LinkResolver();
    LinkResolver(const LinkResolver&) = delete;
    LinkResolver& operator=(const LinkResolver&) = delete;

    // The absolute address the href leads to; the href as written, without the white space around
    // it, when it cannot be resolved (a scheme the parser does not know, a page with no address
    // to resolve against).
    std::string Resolve(std::string_view href) const;

private:
    struct UrlFree {
        void operator()(Curl_URL* url) const;
    };
    using Url = std::unique_ptr<Curl_URL, UrlFree>;

    Url base_;
};

} // namespace zelmox
