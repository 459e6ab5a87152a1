/*
 * Fetches one page several times in sequence. A single-shot timer waits FirstDelay, then Gap after
 * each finished load. FetchNext starts a fetch and OnFetched collects it. Loaded or Failed is
 * emitted once.
 */
#include "ui/dialogs/PageLoads.h"

#include "core/rules/ScanRules.h"

#include <QTimer>

namespace zelmox {

PageLoads::PageLoads(ContentSource& source, QByteArray address, Plan plan, QObject* parent)
    : QObject(parent), source_(source), address_(std::move(address)), plan_(plan),
      wait_(new QTimer(this)) {
    wait_->setSingleShot(true);
    connect(wait_, &QTimer::timeout, this, &PageLoads::FetchNext);
}

PageLoads::~PageLoads() {
    // Disconnecting before Abort keeps an aborted fetch from calling OnFetched on an object being
    // destroyed.
    if (fetch_ != nullptr) {
        fetch_->disconnect(this);
        fetch_->Abort();
    }
}

void PageLoads::Start() {
    loads_.clear();
    // Even with a zero delay, the first fetch starts from the event loop and never inside Start.
    wait_->start(plan_.FirstDelay);
}

void PageLoads::FetchNext() {
    fetch_ = source_.FetchContent(address_);
    connect(fetch_, &ContentFetch::Finished, this, &PageLoads::OnFetched);
}

void PageLoads::OnFetched(const FetchResult& result) {
    // Cleared first, so the destructor never aborts a fetch that has already finished.
    fetch_ = nullptr;
    if (!result.Ok || result.Content.isEmpty()) {
        emit Failed(result.Ok ? QString::fromLatin1(EmptyPageReason) : result.Reason);
        return;
    }
    loads_.push_back(result.Content.toStdString());
    // With a Count of 3, the first and second loads each wait Gap, and the third emits Loaded.
    if (static_cast<int>(loads_.size()) < plan_.Count) {
        wait_->start(plan_.Gap);
        return;
    }
    emit Loaded(loads_, result.ContentType);
}

} // namespace zelmox
