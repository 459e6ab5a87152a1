#include "core/snapshots/HistoryWriter.h"

#include <algorithm>
#include <utility>

namespace zelmox {

namespace {

// Enough for the writer to pack one batch while the scan hands over the next, and little enough
// that waiting for the rest at the end of a scan is short.
constexpr std::size_t MaxQueuedVersions = 4;
// A version larger than this still goes alone.
constexpr std::size_t MaxQueuedBytes = 64ULL * 1024 * 1024;

} // namespace

HistoryWriter::HistoryWriter(WriteBatch write) : write_(std::move(write)) {}

HistoryWriter::~HistoryWriter() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void HistoryWriter::Queue(QueuedVersion version) {
    std::unique_lock lock(mutex_);
    const std::size_t bytes = version.Version.Content.size();
    changed_.wait(lock, [this, bytes] {
        return queue_.empty() ||
               (queue_.size() < MaxQueuedVersions && queuedBytes_ + bytes <= MaxQueuedBytes);
    });
    queuedBytes_ += bytes;
    queue_.push_back(std::move(version));
    if (!thread_.joinable()) {
        thread_ = std::thread(&HistoryWriter::Run, this);
    }
    lock.unlock();
    changed_.notify_all();
}

bool HistoryWriter::Pending(const std::string& stem) {
    const std::lock_guard lock(mutex_);
    return std::ranges::find(writing_, stem) != writing_.end() ||
           std::ranges::any_of(queue_, [&stem](const QueuedVersion& queued) {
               return queued.Version.Stem == stem;
           });
}

void HistoryWriter::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && writing_.empty(); });
}

std::vector<std::string> HistoryWriter::TakeFailures() {
    const std::lock_guard lock(mutex_);
    return std::exchange(failures_, {});
}

// The queued versions of the first one's folder, up to the next of another folder.
std::vector<QueuedVersion> HistoryWriter::NextBatch() {
    std::vector<QueuedVersion> batch;
    while (!queue_.empty() && (batch.empty() || queue_.front().Folder == batch.front().Folder)) {
        queuedBytes_ -= queue_.front().Version.Content.size();
        writing_.push_back(queue_.front().Version.Stem);
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
    }
    return batch;
}

void HistoryWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            return;
        }
        std::vector<QueuedVersion> batch = NextBatch();
        // Room in the queue: a scan waiting to hand over goes on while this batch is written.
        changed_.notify_all();
        lock.unlock();
        std::vector<std::string> failed = write_(batch);
        lock.lock();
        writing_.clear();
        failures_.insert(failures_.end(), std::make_move_iterator(failed.begin()),
                         std::make_move_iterator(failed.end()));
        changed_.notify_all();
    }
}

} // namespace zelmox
