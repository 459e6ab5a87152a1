#include "render/PageRenderer.h"

#include "render/EngineProxy.h"
#include "render/PageLoad.h"
#include "render/RenderFailure.h"
#include "render/RenderProfile.h"
#include "scan/FetchReasons.h"

#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace zelmox {

namespace {

// The address as the engine loads it; empty unless it is a whole http or https address.
QUrl WebUrl(const QByteArray& address) {
    const QUrl url(QString::fromUtf8(address).trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    return url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}

} // namespace

PageRenderer::PageRenderer(const ConnectionSettings& connection, const QString& sessionFolder,
                           QObject* parent)
    : QObject(parent), proxy_(EngineProxyOf(connection)),
      profile_(std::make_unique<RenderProfile>(nullptr, sessionFolder)) {}

PageRenderer::~PageRenderer() {
    for (const QPointer<RenderRequest>& request : waiting_) {
        if (request) {
            request->Abort();
        }
    }
    for (const Running& running : running_) {
        if (running.Request) {
            running.Request->Abort();
        }
    }
    running_.clear();
    retired_.clear();
}

QString PageRenderer::RefusalOf(const QByteArray& address) const {
    if (WebUrl(address).isEmpty()) {
        return RefusedAddressReason();
    }
    if (!proxy_) {
        return QString::fromLatin1(ProxyRefusedReason);
    }
    return {};
}

RenderRequest* PageRenderer::Render(const QByteArray& address) {
    auto* request = new RenderRequest(address);
    if (const QString refusal = RefusalOf(address); !refusal.isEmpty()) {
        request->Report(RenderResult::Failed(refusal));
        return request;
    }
    connect(request, &QObject::destroyed, this, &PageRenderer::DropAbandoned);
    waiting_.emplace_back(request);
    StartWaiting();
    return request;
}

void PageRenderer::StartWaiting() {
    while (running_.size() < MostAtOnce && !waiting_.empty()) {
        const QPointer<RenderRequest> request = waiting_.front();
        waiting_.pop_front();
        if (!request) {
            continue;
        }
        // The engine starts with the first profile and may then turn to the system's proxy
        // configuration; set before every page, the settings' proxy is the one it reads.
        UseEngineProxy(*proxy_);
        auto load = std::make_unique<PageLoad>(*profile_, WebUrl(request->Address()), limits_);
        connect(load.get(), &PageLoad::Ended, this,
                [this, load = load.get()](const RenderResult& result) { LoadEnded(load, result); });
        running_.push_back({request, std::move(load)});
    }
}

void PageRenderer::LoadEnded(const PageLoad* load, const RenderResult& result) {
    const auto running =
        std::find_if(running_.begin(), running_.end(),
                     [load](const Running& each) { return each.Load.get() == load; });
    if (running == running_.end()) {
        return;
    }
    if (running->Request) {
        running->Request->Report(result);
    }
    Retire(running);
    StartWaiting();
}

void PageRenderer::Retire(std::vector<Running>::iterator running) {
    // The load may be in the middle of one of the engine's callbacks: it goes on the next turn.
    retired_.push_back(std::move(running->Load));
    running_.erase(running);
    if (retired_.size() == 1) {
        QTimer::singleShot(0, this, [this] { retired_.clear(); });
    }
}

// A request deleted or aborted by its caller: its place in the queue, or its page, goes.
void PageRenderer::DropAbandoned() {
    std::erase_if(waiting_, [](const QPointer<RenderRequest>& request) { return !request; });
    const auto abandoned = [](const Running& each) { return !each.Request; };
    for (auto running = std::find_if(running_.begin(), running_.end(), abandoned);
         running != running_.end();
         running = std::find_if(running_.begin(), running_.end(), abandoned)) {
        Retire(running);
    }
    StartWaiting();
}

} // namespace zelmox
