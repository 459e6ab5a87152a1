#include "render/RenderedPages.h"

#include "render/PageRenderer.h"
#include "render/RenderRequest.h"
#include "render/SessionPages.h"

#include <QPointer>
#include <QTimer>
#include <vector>

namespace zelmox {

namespace {

// The document comes serialised as UTF-8 whatever charset the page declared in its markup: this
// header value makes its readers take it so.
const QByteArray RenderedContentType = QByteArrayLiteral("text/html; charset=utf-8");

// One render seen as a fetch. It reports once and then deletes itself; so it does after Abort,
// without reporting.
class RenderedFetch : public ContentFetch {
public:
    explicit RenderedFetch(RenderRequest* request) : request_(request) {
        connect(request, &RenderRequest::Finished, this, &RenderedFetch::Report);
    }

    void Abort() override {
        if (request_) {
            request_->Abort();
        }
        deleteLater();
    }

private:
    void Report(const RenderResult& rendered) {
        FetchResult result = rendered.Ok
                                 ? FetchResult::Success(rendered.Content)
                                 : FetchResult::Failed(FetchFailure::Other, rendered.Failure);
        if (rendered.Ok) {
            result.ContentType = RenderedContentType;
        }
        emit Finished(result);
        deleteLater();
    }

    QPointer<RenderRequest> request_;
};

} // namespace

RenderedPages::RenderedPages(SessionFolders sessions, QObject* parent)
    : QObject(parent), sessions_(std::move(sessions)) {}

RenderedPages::~RenderedPages() {
    std::vector<std::string> sessions;
    for (const auto& [session, held] : held_) {
        if (!session.empty()) {
            sessions.push_back(session);
        }
    }
    held_.clear();
    for (const std::string& session : sessions) {
        MakePrivate(session);
    }
}

ContentFetch* RenderedPages::FetchContent(const QByteArray& address) {
    return Fetch(address, {}, {});
}

ContentFetch* RenderedPages::FetchInSession(const QByteArray& address, const std::string& session) {
    // Opened for every page: a folder made a link or opened to others meanwhile is refused then.
    const SessionFolders::Opened opened = sessions_.Open(session);
    if (!opened.Outcome.Ok) {
        auto* refused = new RenderRequest(address);
        refused->Report(RenderResult::Failed(QString::fromStdString(opened.Outcome.Error)));
        return new RenderedFetch(refused);
    }
    return Fetch(address, session, QString::fromStdString(opened.Folder));
}

ContentSource& RenderedPages::InSession(const std::string& session) {
    if (session.empty()) {
        return *this;
    }
    std::unique_ptr<SessionPages>& source = sessionSources_[session];
    if (!source) {
        source = std::make_unique<SessionPages>(*this, session);
    }
    return *source;
}

ContentFetch* RenderedPages::Fetch(const QByteArray& address, const std::string& session,
                                   const QString& folder) {
    Held& held = held_[session];
    if (!held.Renderer) {
        held.Renderer = std::make_unique<PageRenderer>(connection_, folder);
    }
    auto* fetch = new RenderedFetch(held.Renderer->Render(address));
    ++held.Pending;
    connect(fetch, &QObject::destroyed, this, [this, session] { FetchEnded(session); });
    return fetch;
}

void RenderedPages::ApplyConnectionSettings(const ConnectionSettings& connection) {
    connection_ = connection;
}

bool RenderedPages::HoldsRenderer(const std::string& session) const {
    const auto held = held_.find(session);
    return held != held_.end() && held->second.Renderer != nullptr;
}

void RenderedPages::FetchEnded(const std::string& session) {
    if (--held_[session].Pending == 0) {
        // Not from within the engine's own callbacks: on a later turn, if nothing came meanwhile.
        QTimer::singleShot(0, this, [this, session] { ReleaseIfIdle(session); });
    }
}

void RenderedPages::ReleaseIfIdle(const std::string& session) {
    const auto held = held_.find(session);
    if (held == held_.end() || held->second.Pending != 0) {
        return;
    }
    held_.erase(held);
    if (!session.empty()) {
        MakePrivate(session);
    }
}

void RenderedPages::MakePrivate(const std::string& session) const {
    // Opening a session makes what the engine wrote there with a laxer mode private.
    sessions_.Open(session);
}

} // namespace zelmox
