#pragma once

#include "scan/ContentFetch.h"
#include "settings/SessionFolders.h"

#include <QObject>
#include <map>
#include <memory>
#include <string>

namespace zelmox {

class PageRenderer;
class SessionPages;

// The browser engine as a source of content: the pages of watches that run their scripts, as the
// engine serialises them once they have settled. The engine starts at the first page asked for.
// A renderer serves the pages asked for while any is still waiting or loading and is then let
// go, so that cookies a page sets last for the scan (or the command) that loaded it.
//
// Pages of a session render in a renderer of their own whose profile lives in the session's
// folder, so that they see what the user's sign-in left there. One renderer serves a session at
// a time: the engine never has two profiles on one folder.
class RenderedPages : public QObject, public ContentSource {
    Q_OBJECT

public:
    // Sessions are the folders `sessions` hands out; without one, every session is refused.
    explicit RenderedPages(SessionFolders sessions = SessionFolders({}), QObject* parent = nullptr);
    ~RenderedPages() override;

    ContentFetch* FetchContent(const QByteArray& address) override;
    // From the next renderer on: the one at work, if any, keeps its proxy to the end of its scan.
    void ApplyConnectionSettings(const ConnectionSettings& connection) override;
    ContentSource& InSession(const std::string& session) override;

    // Renders the page in the session's profile. A session whose folder SessionFolders refuses
    // fails the fetch with its reason.
    ContentFetch* FetchInSession(const QByteArray& address, const std::string& session);

    // Whether a renderer is held for the session ("" for none): for tests of the idle release.
    bool HoldsRenderer(const std::string& session) const;

private:
    // The renderer of one session, or of none, with the fetches it still owes.
    struct Held {
        std::unique_ptr<PageRenderer> Renderer;
        int Pending = 0;
    };

    ContentFetch* Fetch(const QByteArray& address, const std::string& session,
                        const QString& folder);
    void FetchEnded(const std::string& session);
    void ReleaseIfIdle(const std::string& session);
    void MakePrivate(const std::string& session) const;

    SessionFolders sessions_;
    ConnectionSettings connection_;
    std::map<std::string, Held> held_;
    std::map<std::string, std::unique_ptr<SessionPages>> sessionSources_;
};

} // namespace zelmox
