#pragma once

#include "core/snapshots/SnapshotHistory.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zelmox {

// A version handed to the writer: what to keep, in which data folder, for which watch.
struct QueuedVersion {
    std::string Folder;
    std::string Address;
    VersionToKeep Version;
};

// Keeps versions in the history on a thread of its own, strictly in the order they were handed
// over and a batch at a time, so that a scan hands a version over and goes on to its next page
// while the last one is packed and written. What waits is bounded: a hand-over waits while the
// queue is full. Versions still queued when the writer goes are written first.
class HistoryWriter {
public:
    // Writes a batch (all of one folder) and gives the scan-log lines of what could not be kept.
    using WriteBatch = std::function<std::vector<std::string>(std::vector<QueuedVersion>&)>;

    explicit HistoryWriter(WriteBatch write);
    ~HistoryWriter();
    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;

    void Queue(QueuedVersion version);
    // Whether a version of the stem is queued or being written.
    bool Pending(const std::string& stem);
    // Returns once every version handed over is written (or failed).
    void Wait();
    // The failures not told yet, without waiting.
    std::vector<std::string> TakeFailures();

private:
    void Run();
    std::vector<QueuedVersion> NextBatch();

    WriteBatch write_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QueuedVersion> queue_;
    std::size_t queuedBytes_ = 0;
    // Stems of the batch being written.
    std::vector<std::string> writing_;
    std::vector<std::string> failures_;
    bool stopping_ = false;
    // Started with the first version handed over; last, so that it ends before what it uses.
    std::thread thread_;
};

} // namespace zelmox
