#pragma once

#include "scan/ContentFetch.h"

#include <string>

namespace zelmox {

class RenderedPages;

// The rendering source as seen by the watches of one session: each page it is asked for is
// rendered in that session's profile.
class SessionPages : public ContentSource {
public:
    SessionPages(RenderedPages& pages, std::string session)
        : pages_(pages), session_(std::move(session)) {}

    ContentFetch* FetchContent(const QByteArray& address) override;
    void ApplyConnectionSettings(const ConnectionSettings& connection) override;
    ContentSource& InSession(const std::string& session) override;

private:
    RenderedPages& pages_;
    const std::string session_;
};

} // namespace zelmox
