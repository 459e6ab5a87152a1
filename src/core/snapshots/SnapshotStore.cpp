/*
 * Keeps each watch's snapshot files and mirrors them into the SnapshotHistory of the folder they
 * lie in. Reads, and writes that need the history, first wait for the background writer so queued
 * versions land before them, then hold historyMutex_. Keep only queues a version; WriteBatch,
 * handed batches by writer_, chooses bases under the lock, packs them outside it and adds the
 * whole batch in one transaction before pruning. Before the history is asked anything, TakeInFiles
 * brings in the watch's older files if the history has no versions of it yet. While a scratch
 * folder is in use, files go there and no history is opened.
 */
#include "core/snapshots/SnapshotStore.h"

#include "core/list/SectionModel.h"
#include "core/rules/Digest.h"
#include "core/snapshots/ContentPacking.h"
#include "core/snapshots/Snapshot.h"
#include "core/snapshots/SnapshotFiles.h"

#include <array>
#include <filesystem>

namespace zelmox {

namespace {

// The original comes first, so TakeInFiles has its bytes ready when it compares the "_b" and "_a"
// files with it.
constexpr std::array<std::string_view, 3> AllSuffixes = {SuffixOriginal, SuffixBefore, SuffixAfter};
// Other names tried for a watch whose name is taken; far more than lists ever share.
constexpr int MaxOtherNames = 10000;

} // namespace

// The writer hands each batch of queued versions to WriteBatch, and its return value is the
// failure list that TakeFailures later gives out.
SnapshotStore::SnapshotStore(std::function<std::string()> folder, const Clock& clock)
    : folder_(std::move(folder)), clock_(clock),
      writer_([this](std::vector<QueuedVersion>& batch) { return WriteBatch(batch); }) {}

SnapshotStore::~SnapshotStore() = default;

std::string SnapshotStore::Folder() const {
    // A scratch folder, once begun, takes the place of the configured folder for every file and
    // history call.
    return scratch_ != nullptr ? scratch_->Path() : folder_();
}

std::string SnapshotStore::FileName(const TWatch& watch, std::string_view suffix) const {
    return SnapshotFileName(Folder(), watch, suffix);
}

void SnapshotStore::SetRetention(const RetentionRules& rules) {
    const std::lock_guard lock(historyMutex_);
    retention_ = rules;
}

// Callers hold historyMutex_. The database opens on first use and is opened again when the folder
// differs from the last one, so moving between two folders reopens it each time. The result can be
// an unusable history, which callers check.
SnapshotHistory* SnapshotStore::History(const std::string& folder) {
    if (scratch_ != nullptr) {
        return nullptr;
    }
    if (history_ == nullptr || folder != historyFolder_) {
        history_ = std::make_unique<SnapshotHistory>(folder);
        historyFolder_ = folder;
    }
    return history_.get();
}

// Callers hold historyMutex_ and pass a non-null history.
void SnapshotStore::TakeInFiles(SnapshotHistory& history, const std::string& folder,
                                const TWatch& watch) {
    // A version of the watch on its way means its files were taken in before it.
    if (!history.Usable() || writer_.Pending(SnapshotStem(watch)) ||
        history.HasVersions(SnapshotStem(watch))) {
        return;
    }
    // "_x" holds the content as added with CR LF after it; "_b" and "_a" hold it so until the
    // first change, after which they are contents as fetched.
    std::string original;
    std::string previous;
    for (const std::string_view suffix : AllSuffixes) {
        std::optional<SnapshotFile> file =
            ReadSnapshotFile(SnapshotFileName(folder, watch, suffix), MaxPackedContent);
        if (!file) {
            continue;
        }
        // A "_b" or "_a" file whose bytes equal the "_x" file is still the unchanged original,
        // trailing CR LF included. If there is no "_x" file, `original` stays empty.
        const bool isOriginal = suffix == SuffixOriginal || file->Bytes == original;
        if (suffix == SuffixOriginal) {
            original = file->Bytes;
        }
        std::string content = std::move(file->Bytes);
        // Only the original form carries the added CR LF, so only it is trimmed. Contents as
        // fetched are kept byte for byte.
        if (isOriginal && content.ends_with("\r\n")) {
            content.resize(content.size() - 2);
        }
        // Adds a content only when it differs from the file before it; the original is always
        // added and flagged. Example: "_x" "A\r\n", "_b" "A\r\n", "_a" "B" gives the original "A",
        // skips "_b" (also "A"), then adds "B".
        if (content != previous || suffix == SuffixOriginal) {
            history.Add(SnapshotStem(watch), content, file->Written, suffix == SuffixOriginal);
        }
        previous = std::move(content);
    }
}

// Row 0 of each section is never looked at, here or in BeginScratch.
bool SnapshotStore::HeldByModel(const std::string& stem, const SectionModel& model) {
    for (int tab = 0; tab < model.TabCount(); ++tab) {
        const Section& section = model.Tab(tab);
        for (int row = 1; row < section.RowCount(); ++row) {
            if (section.Row(row).HoldsWatch() &&
                SnapshotStem(section.Row(row).Object.Watch) == stem) {
                return true;
            }
        }
    }
    return false;
}

// A stem counts as used when a row holds it, when any of its files exists, or when the history has
// versions of it. The wait makes versions still queued for it count too.
bool SnapshotStore::NameInUse(const std::string& stem, const TWatch& watch,
                              const SectionModel& model) {
    if (HeldByModel(stem, model)) {
        return true;
    }
    TWatch named = watch;
    named.AddressMD5 = stem;
    const std::string folder = Folder();
    for (const std::string_view suffix : AllSuffixes) {
        if (NameTaken(SnapshotFileName(folder, named, suffix))) {
            return true;
        }
    }
    writer_.Wait();
    const std::lock_guard lock(historyMutex_);
    SnapshotHistory* history = History(folder);
    return history != nullptr && history->HasVersions(stem);
}

// Tries the usual stem, then the MD5 of address, scan type, "#" and 2, 3, and so on. If all
// MaxOtherNames tries are taken, the last one tried is kept anyway.
void SnapshotStore::ClaimCopies(TWatch& watch, const SectionModel& model) {
    std::string stem = ComputeAddressMD5(watch);
    const std::string named = watch.Address + std::to_string(watch.ScanType);
    for (int other = 2; other <= MaxOtherNames && NameInUse(stem, watch, model); ++other) {
        stem = MD5Print(MD5String(named + "#" + std::to_string(other)));
    }
    watch.AddressMD5 = stem;
}

bool SnapshotStore::WriteInitial(const TWatch& watch, std::string_view content, bool onlyMissing) {
    const std::string folder = Folder();
    const bool written = WriteInitialSnapshots(folder, watch, content, onlyMissing);
    writer_.Wait();
    const std::lock_guard lock(historyMutex_);
    if (SnapshotHistory* history = History(folder)) {
        // A fetch that failed leaves what the files held before, which the history takes in.
        if (onlyMissing) {
            TakeInFiles(*history, folder, watch);
        } else {
            // The history version is taken now and flagged original. True only if the files were
            // written and the history kept it.
            return history->Add(SnapshotStem(watch), content, clock_.Now(), true).Ok && written;
        }
    }
    return written;
}

// Another row still using the stem makes this a success that deletes nothing. A missing file is no
// error. The first failing removal stops everything, which leaves the history untouched.
Result SnapshotStore::Forget(const TWatch& watch, const SectionModel& model) {
    const std::string stem = SnapshotStem(watch);
    if (HeldByModel(stem, model)) {
        return Result::Success();
    }
    const std::string folder = Folder();
    for (const std::string_view suffix : AllSuffixes) {
        const std::string name = SnapshotFileName(folder, watch, suffix);
        std::error_code error;
        std::filesystem::remove(name, error);
        if (error) {
            return Result::Failure("Cannot delete the stored copy \"" + name +
                                   "\": " + error.message());
        }
    }
    // A version of the watch still on its way would come back after the others went.
    writer_.Wait();
    const std::lock_guard lock(historyMutex_);
    SnapshotHistory* history = History(folder);
    if (history != nullptr && !history->Forget(stem)) {
        return Result::Failure("Cannot delete the stored versions in \"" + folder + "\"");
    }
    return Result::Success();
}

// The files are taken in before rotation overwrites them, so the contents they held reach the
// history first. The log also gets failures of earlier background batches.
std::vector<std::string> SnapshotStore::Rotate(const TWatch& watch, std::string_view content,
                                               const std::string& inFolder) {
    const std::string folder = inFolder.empty() ? Folder() : inFolder;
    {
        const std::lock_guard lock(historyMutex_);
        if (SnapshotHistory* history = History(folder)) {
            TakeInFiles(*history, folder, watch);
        }
    }
    std::vector<std::string> log = RotateSnapshots(folder, watch, content);
    std::vector<std::string> kept = Keep(watch, content, folder);
    log.insert(log.end(), kept.begin(), kept.end());
    return log;
}

// Gives `none` only when there is no history. An unusable history is still asked and answers for
// itself.
template <typename Answer, typename Ask>
Answer SnapshotStore::AskHistory(const TWatch& watch, const std::string& folder, Answer none,
                                 Ask ask) {
    writer_.Wait();
    const std::lock_guard lock(historyMutex_);
    SnapshotHistory* history = History(folder);
    if (history == nullptr) {
        return none;
    }
    TakeInFiles(*history, folder, watch);
    return ask(*history);
}

// The new content is only queued, so the failures returned come from earlier batches, never from
// this one. With no usable history nothing is queued.
std::vector<std::string> SnapshotStore::Keep(const TWatch& watch, std::string_view content,
                                             const std::string& inFolder) {
    const std::string folder = inFolder.empty() ? Folder() : inFolder;
    const std::string stem = SnapshotStem(watch);
    {
        const std::lock_guard lock(historyMutex_);
        SnapshotHistory* history = History(folder);
        if (history == nullptr || !history->Usable()) {
            return writer_.TakeFailures();
        }
        TakeInFiles(*history, folder, watch);
    }
    QueuedVersion queued{folder, watch.Address, {}};
    queued.Version.Stem = stem;
    queued.Version.Content = content;
    queued.Version.Taken = clock_.Now();
    writer_.Queue(std::move(queued));
    return writer_.TakeFailures();
}

// Every version in the batch is kept in the folder of the first one queued.
std::vector<std::string> SnapshotStore::WriteBatch(std::vector<QueuedVersion>& batch) {
    const std::string& folder = batch.front().Folder;
    {
        const std::lock_guard lock(historyMutex_);
        SnapshotHistory* history = History(folder);
        if (history == nullptr || !history->Usable()) {
            return {};
        }
        for (QueuedVersion& queued : batch) {
            history->ChooseBase(queued.Version);
        }
    }
    // The costly part, while the scan and the window may use the history.
    for (QueuedVersion& queued : batch) {
        SnapshotHistory::Pack(queued.Version);
    }
    std::vector<VersionToKeep> versions;
    versions.reserve(batch.size());
    for (QueuedVersion& queued : batch) {
        versions.push_back(std::move(queued.Version));
    }
    // The lock was let go while packing. History(folder) therefore reopens the database if another
    // call moved it to a different folder meanwhile.
    const std::lock_guard lock(historyMutex_);
    SnapshotHistory* history = History(folder);
    if (history == nullptr || !history->Usable()) {
        return {};
    }
    const Result saved = history->AddAll(versions);
    std::vector<std::string> failures;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        // AddAll keeps all or none, so one failure gives a line for every version in the batch.
        if (!saved.Ok) {
            failures.push_back("Couldn't save: " + folder + batch[i].Address +
                               " (history: " + saved.Error + ")");
        } else {
            // Each version's own fetch time serves as "now" for the age rule.
            history->Prune(versions[i].Stem, retention_, versions[i].Taken);
        }
    }
    return failures;
}

bool SnapshotStore::SeenBefore(const TWatch& watch, std::string_view content, int count,
                               const std::string& inFolder) {
    return AskHistory(watch, inFolder.empty() ? Folder() : inFolder, false,
                      [&watch, content, count](SnapshotHistory& history) {
                          return history.AmongNewest(SnapshotStem(watch), content, count);
                      });
}

// Reads only the "_a" file, without the writer or the lock, so a version still queued is not
// reflected.
std::optional<std::string> SnapshotStore::CurrentCopy(const TWatch& watch,
                                                      const std::string& inFolder) const {
    std::optional<SnapshotFile> file = ReadSnapshotFile(
        SnapshotFileName(inFolder.empty() ? Folder() : inFolder, watch, SuffixAfter),
        MaxPackedContent);
    if (!file) {
        return std::nullopt;
    }
    return std::move(file->Bytes);
}

// The old watch's files are taken in first, so its whole past is in the history before its
// versions are copied to the new stem.
void SnapshotStore::CarryOver(const TWatch& before, const TWatch& after) {
    const std::string folder = Folder();
    CarryOverSnapshots(folder, before, folder, after);
    writer_.Wait();
    const std::lock_guard lock(historyMutex_);
    if (SnapshotHistory* history = History(folder)) {
        TakeInFiles(*history, folder, before);
        history->CopyVersions(SnapshotStem(before), SnapshotStem(after));
    }
}

std::vector<StoredVersion> SnapshotStore::Versions(const TWatch& watch) {
    return AskHistory(
        watch, Folder(), std::vector<StoredVersion>(),
        [&watch](SnapshotHistory& history) { return history.Versions(SnapshotStem(watch)); });
}

std::optional<std::string> SnapshotStore::Read(const TWatch& watch, int number) {
    return AskHistory(watch, Folder(), std::optional<std::string>(),
                      [&watch, number](SnapshotHistory& history) {
                          return history.Read(SnapshotStem(watch), number);
                      });
}

HistoryUsage SnapshotStore::Usage(const TWatch& watch) {
    return AskHistory(watch, Folder(), HistoryUsage(), [&watch](SnapshotHistory& history) {
        return history.Usage(SnapshotStem(watch));
    });
}

// Uses the rules last given to SetRetention, or the RetentionRules defaults.
void SnapshotStore::PruneToSize() {
    const std::string folder = Folder();
    writer_.Wait();
    const std::lock_guard lock(historyMutex_);
    if (SnapshotHistory* history = History(folder)) {
        history->PruneToSize(retention_);
    }
}

std::string SnapshotStore::HistoryProblem() {
    const std::string folder = Folder();
    writer_.Wait();
    const std::lock_guard lock(historyMutex_);
    SnapshotHistory* history = History(folder);
    // Empty while a scratch folder is in use, because no history is opened then.
    return history != nullptr ? history->Problem() : std::string();
}

std::vector<std::string> SnapshotStore::Settle() {
    writer_.Wait();
    return writer_.TakeFailures();
}

// Copies the snapshot files of every watch row into a new scratch folder. If any copy fails, the
// scratch folder is dropped and the store goes on using the real folder. After success, Folder()
// names the scratch path and History() gives none.
Result SnapshotStore::BeginScratch(const SectionModel& model) {
    // What is on its way belongs to the real history, which a scratch store no longer opens.
    writer_.Wait();
    auto scratch = std::make_unique<ScratchFolder>();
    if (!scratch->Made().Ok) {
        return scratch->Made();
    }
    const std::string folder = Folder();
    for (int tab = 0; tab < model.TabCount(); ++tab) {
        const Section& section = model.Tab(tab);
        for (int row = 1; row < section.RowCount(); ++row) {
            const TWatch& watch = section.Row(row).Object.Watch;
            if (section.Row(row).HoldsWatch() &&
                !CarryOverSnapshots(folder, watch, scratch->Path(), watch)) {
                return Result::Failure("Cannot copy the snapshots of \"" + watch.Address +
                                       "\" to " + scratch->Path());
            }
        }
    }
    scratch_ = std::move(scratch);
    return Result::Success();
}

} // namespace zelmox
