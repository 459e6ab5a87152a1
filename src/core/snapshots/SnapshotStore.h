#pragma once

#include "core/base/Clock.h"
#include "core/base/Result.h"
#include "core/list/Watch.h"
#include "core/snapshots/HistoryWriter.h"
#include "core/snapshots/ScratchFolder.h"
#include "core/snapshots/SnapshotHistory.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmox {

class SectionModel;

// Everything a watch's stored versions are: its three snapshot files ("_x" as added, "_b" and "_a"
// the last two changes), named and written as users and earlier versions expect them, and the
// history of every version kept beside them. Nothing else names a snapshot file or opens the
// history. The scan's worker thread and the window's thread may use one store at once. A scan's
// versions join the history on a writer thread of the store, so that the scan never waits for
// them to be packed; whatever asks the history waits for them first.
class SnapshotStore {
public:
    // folder gives the data folder at the moment of use (the settings may change it).
    SnapshotStore(std::function<std::string()> folder, const Clock& clock);
    ~SnapshotStore();
    SnapshotStore(const SnapshotStore&) = delete;
    SnapshotStore& operator=(const SnapshotStore&) = delete;

    // The folder of the snapshot files, ending in "/": a private copy while scratch.
    std::string Folder() const;
    std::string FileName(const TWatch& watch, std::string_view suffix) const;
    void SetRetention(const RetentionRules& rules);

    // Gives a new watch the AddressMD5 of its copies: the digest of its address and scan type,
    // unless a watch of the list, or of another list that uses this folder, holds copies by that
    // name; then another digest that nothing uses, so that no two watches share copies.
    void ClaimCopies(TWatch& watch, const SectionModel& model);

    // The three files of a new watch (each followed by CR LF) and its original version. With
    // onlyMissing, names that are taken already are left alone. False when a copy could not be
    // written.
    bool WriteInitial(const TWatch& watch, std::string_view content, bool onlyMissing = false);
    // The work of a scan's worker thread takes the folder as it was when the page was fetched
    // (folder), so that it never reads the settings the window's thread may be changing; empty
    // is the folder in use.

    // A change was found: the files rotate and the content is handed over to be kept as a
    // version. Returns the scan-log lines of the steps that failed, those of earlier versions
    // whose save failed meanwhile included.
    std::vector<std::string> Rotate(const TWatch& watch, std::string_view content,
                                    const std::string& folder = {});
    // A page fetched without a change is kept as a version when it differs from the last one
    // kept. Returns the scan-log lines of saves that failed, as Rotate does.
    std::vector<std::string> Keep(const TWatch& watch, std::string_view content,
                                  const std::string& folder = {});
    // Whether the page is one of the watch's newest `count` kept versions.
    bool SeenBefore(const TWatch& watch, std::string_view content, int count,
                    const std::string& folder = {});
    // The watch's current copy ("_a": the page as its last change found it, or as it was added,
    // then with CR LF after it); none when it cannot be read. A link there is not followed.
    std::optional<std::string> CurrentCopy(const TWatch& watch,
                                           const std::string& folder = {}) const;
    // The watch was deleted: its files and history go, unless a watch of the model (the list
    // without it) still holds copies by its name. A link at a file's name goes, never what it
    // points to. Says which copy could not be deleted.
    Result Forget(const TWatch& watch, const SectionModel& model);
    // An edit gave the watch a new AddressMD5: its files and history go along (the old stay).
    void CarryOver(const TWatch& before, const TWatch& after);

    // The kept versions, oldest first. A watch kept by an earlier version of the program has its
    // three files taken in as its first versions.
    std::vector<StoredVersion> Versions(const TWatch& watch);
    // The content of version `number` (1 the oldest), when it is kept.
    std::optional<std::string> Read(const TWatch& watch, int number);
    HistoryUsage Usage(const TWatch& watch);
    // Drops the oldest versions while the history takes more than the retention rules allow.
    void PruneToSize();
    // Why no history is kept, empty when it is.
    std::string HistoryProblem();
    // Waits until every version handed over is kept; the scan-log lines of those whose save
    // failed and that no call told yet. A scan ends with it, before its list is saved.
    std::vector<std::string> Settle();

    // From now on the store works on a private copy of the files of the model's watches and keeps
    // no history, so that a scan's findings are shown but not kept. Ends with the store.
    Result BeginScratch(const SectionModel& model);
    bool IsScratch() const { return scratch_ != nullptr; }

private:
    // The history of the folder, opened again when the folder changed; null while scratch.
    SnapshotHistory* History(const std::string& folder);
    // Takes a watch's files in as its first versions when the history has none of it yet.
    void TakeInFiles(SnapshotHistory& history, const std::string& folder, const TWatch& watch);
    // What ask gives of the watch's history in the folder, its files taken in first; none when
    // no history is kept there.
    template <typename Answer, typename Ask>
    Answer AskHistory(const TWatch& watch, const std::string& folder, Answer none, Ask ask);
    bool NameInUse(const std::string& stem, const TWatch& watch, const SectionModel& model);
    static bool HeldByModel(const std::string& stem, const SectionModel& model);
    // The writer thread's work: packs a batch without holding the history, then keeps it.
    std::vector<std::string> WriteBatch(std::vector<QueuedVersion>& batch);

    std::function<std::string()> folder_;
    const Clock& clock_;
    std::unique_ptr<ScratchFolder> scratch_;
    RetentionRules retention_;
    std::mutex historyMutex_;
    std::string historyFolder_;
    std::unique_ptr<SnapshotHistory> history_;
    // Last: it writes what is queued before the members above go.
    HistoryWriter writer_;
};

} // namespace zelmox
