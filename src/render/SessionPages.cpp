/*
 * Forwards each call to the shared RenderedPages, adding its own session name to fetches; asked
 * for a session, it hands back what RenderedPages gives for that name.
 */
#include "render/SessionPages.h"

#include "render/RenderedPages.h"

namespace zelmox {

ContentFetch* SessionPages::FetchContent(const QByteArray& address) {
    return pages_.FetchInSession(address, session_);
}

void SessionPages::ApplyConnectionSettings(const ConnectionSettings& connection) {
    pages_.ApplyConnectionSettings(connection);
}

ContentSource& SessionPages::InSession(const std::string& session) {
    return pages_.InSession(session);
}

} // namespace zelmox
