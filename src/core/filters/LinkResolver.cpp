#include "core/filters/LinkResolver.h"

#include <curl/curl.h>

namespace zelmox {

namespace {

constexpr std::string_view AsciiSpace = " \t\n\r\f";

// Browsers take an href without the white space around it and without the tabs and line breaks
// inside it.
std::string Trimmed(std::string_view href) {
    const std::size_t start = href.find_first_not_of(AsciiSpace);
    if (start == std::string_view::npos) {
        return {};
    }
    const std::size_t end = href.find_last_not_of(AsciiSpace);
    std::string trimmed;
    for (const char c : href.substr(start, end + 1 - start)) {
        if (c != '\t' && c != '\n' && c != '\r') {
            trimmed += c;
        }
    }
    return trimmed;
}

} // namespace

void LinkResolver::UrlFree::operator()(Curl_URL* url) const {
    curl_url_cleanup(url);
}

LinkResolver::LinkResolver(std::string_view pageAddress) : base_(curl_url()) {
    const std::string address(pageAddress);
    const std::string base = address.starts_with('/') ? "file://" + address : address;
    if (base_ && curl_url_set(base_.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) {
        base_.reset();
    }
}

LinkResolver::~LinkResolver() = default;

std::string LinkResolver::Resolve(std::string_view href) const {
    const std::string written = Trimmed(href);
    const Url url(base_ ? curl_url_dup(base_.get()) : curl_url());
    if (!url) {
        return written;
    }
    // The parser of this version drops the file name of the base when only the fragment is
    // replaced.
    const bool fragmentOnly = base_ && written.starts_with('#');
    const CURLUcode set = fragmentOnly ? curl_url_set(url.get(), CURLUPART_FRAGMENT,
                                                      written.c_str() + 1, CURLU_URLENCODE)
                                       : curl_url_set(url.get(), CURLUPART_URL, written.c_str(),
                                                      CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE);
    char* resolved = nullptr;
    if (set != CURLUE_OK || curl_url_get(url.get(), CURLUPART_URL, &resolved, 0) != CURLUE_OK) {
        return written;
    }
    std::string target(resolved);
    curl_free(resolved);
    return target;
}

} // namespace zelmox
