/*
 * Picks the rendering source only when scripts are to run, one exists and the address is a web
 * address; it gives a session's source when a session is named, and the plain source in every
 * other case.
 */
#include "scan/ContentFetch.h"

#include "core/list/Address.h"

namespace zelmox {

ContentSource& SourceFor(const QByteArray& address, bool runScripts, const std::string& session,
                         ContentSource& plain, ContentSource* rendering) {
    // A local file with runScripts set, or any address when rendering is null, goes to the plain
    // source.
    const bool render = runScripts && rendering != nullptr && IsWebAddress(address.toStdString());
    if (!render) {
        return plain;
    }
    return session.empty() ? *rendering : rendering->InSession(session);
}

} // namespace zelmox
