#include "render/PageLoad.h"

#include "render/RenderFailure.h"
#include "scan/FetchReasons.h"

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
        // A load given up for a newer one (a script sending the page elsewhere) is not the end;
        // a later load that fails is: what the page ends up showing is that failure.
        if (!page_->isLoading()) {
            End(RenderResult::Failed(
                LoadFailureReason(info.errorDomain(), info.errorCode(), info.errorString())));
        }
        break;
    }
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
