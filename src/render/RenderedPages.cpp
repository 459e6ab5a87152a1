#include "render/RenderedPages.h"

#include "render/PageRenderer.h"
#include "render/RenderRequest.h"

#include <QPointer>
#include <QTimer>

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

RenderedPages::RenderedPages(QObject* parent) : QObject(parent) {}

RenderedPages::~RenderedPages() = default;

ContentFetch* RenderedPages::FetchContent(const QByteArray& address) {
    if (!renderer_) {
        renderer_ = std::make_unique<PageRenderer>(connection_);
    }
    auto* fetch = new RenderedFetch(renderer_->Render(address));
    ++pending_;
    connect(fetch, &QObject::destroyed, this, &RenderedPages::FetchEnded);
    return fetch;
}

void RenderedPages::ApplyConnectionSettings(const ConnectionSettings& connection) {
    connection_ = connection;
}

void RenderedPages::FetchEnded() {
    --pending_;
    if (pending_ == 0) {
        // Not from within the engine's own callbacks: on a later turn, if nothing came meanwhile.
        QTimer::singleShot(0, this, &RenderedPages::ReleaseIdleRenderer);
    }
}

void RenderedPages::ReleaseIdleRenderer() {
    if (pending_ == 0) {
        renderer_.reset();
    }
}

} // namespace zelmox
