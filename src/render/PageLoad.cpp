#include "render/PageLoad.h"

#include "render/RenderFailure.h"
#include "scan/FetchReasons.h"

#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>

namespace zelmox {

PageLoad::PageLoad(QWebEngineProfile& profile, const QUrl& url, const RenderLimits& limits)
    : limits_(limits), page_(std::make_unique<RenderPage>(profile, requests_)),
      settle_(*page_, requests_), memory_(*page_, limits.MemoryBytes),
      reader_(*page_, limits.ContentBytes) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this,
            [this] { End(RenderResult::Failed(deadlineReason_)); });
    connect(page_.get(), &QWebEnginePage::loadingChanged, this, &PageLoad::LoadingChanged);
    connect(page_.get(), &QWebEnginePage::renderProcessTerminated, this,
            [this] { End(RenderResult::Failed(RendererEndedReason())); });
    // The memory's reason comes first: the renderer it ends is then reported gone.
    connect(&memory_, &MemoryWatch::Exceeded, this,
            [this] { End(RenderResult::Failed(TooMuchMemoryReason(limits_.MemoryBytes))); });
    connect(&settle_, &SettleWatch::Settled, this, &PageLoad::Settled);
    connect(&reader_, &DocumentReader::Read, this,
            [this](const QByteArray& content) { End(RenderResult::Success(content)); });
    connect(&reader_, &DocumentReader::Failed, this,
            [this](const QString& reason) { End(RenderResult::Failed(reason)); });
    Arm(limits_.LoadMs, NoAnswerReason(limits_.LoadMs));
    page_->load(url);
}

PageLoad::~PageLoad() {
    // Whatever the page still says while it goes is of no interest.
    page_->disconnect(this);
}

void PageLoad::LoadingChanged(const QWebEngineLoadingInfo& info) {
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        Loaded();
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // A load given up for a newer one (a script sending the page elsewhere) is not the end.
        if (page_->isLoading()) {
            break;
        }
        // A load stopped for good (sent to an answer without a page: no content, a download, a
        // refused address; or stopped by the page's own script) leaves the page on the document
        // it had, if any, and that is what it shows. A later load that fails is the end: what
        // the page ends up showing is that failure.
        if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus && ShowsDocument()) {
            Loaded();
        } else {
            End(RenderResult::Failed(
                LoadFailureReason(info.errorDomain(), info.errorCode(), info.errorString())));
        }
        break;
    }
}

bool PageLoad::ShowsDocument() const {
    return page_->history()->currentItem().isValid();
}

void PageLoad::Loaded() {
    // A page that loads anew (a script sending it elsewhere) settles within the same limit.
    if (loaded_ || ended_) {
        return;
    }
    loaded_ = true;
    Arm(limits_.SettleMs, NotSettledReason(limits_.SettleMs));
    settle_.Start();
}

void PageLoad::Settled() {
    if (ended_) {
        return;
    }
    Arm(limits_.ReadMs, NotReadReason(limits_.ReadMs));
    reader_.Start();
}

void PageLoad::Arm(int limitMs, QString reason) {
    deadlineReason_ = std::move(reason);
    deadline_.start(limitMs);
}

void PageLoad::End(const RenderResult& result) {
    if (ended_) {
        return;
    }
    ended_ = true;
    deadline_.stop();
    emit Ended(result);
}

} // namespace zelmox
