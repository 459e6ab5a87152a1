#pragma once

#include "core/base/Clock.h"
#include "core/base/Result.h"
#include "core/snapshots/SqliteDatabase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmox {

// One kept version of a watch's page.
struct StoredVersion {
    // 1 for the oldest version still kept.
    int Number = 0;
    // The time stamp of its fetch, as the list's dates are written.
    std::string Taken;
    std::int64_t Size = 0;
    // SHA-256 of the content, 64 lower-case hexadecimal digits.
    std::string Digest;
    // The content fetched when the watch was added.
    bool Original = false;
};

// How much history is kept; 0 is no limit. The original and the newest version of a watch are
// always kept; otherwise the oldest go first.
struct RetentionRules {
    int MaxVersions = 100;
    int MaxDays = 365;
    int MaxMegabytes = 500;
};

// A version on its way into the history. Keeping it takes three steps, so that the costly one
// holds no lock on the database: ChooseBase reads what the content will be packed against, Pack
// packs it (any thread), AddAll keeps a batch of them in one transaction.
struct VersionToKeep {
    std::string Stem;
    std::string Content;
    LocalTime Taken;
    bool Original = false;

    // SHA-256 of the content (see ContentDigest), given by Pack when empty.
    std::string Digest;
    // The whole content it is packed against, as read by ChooseBase; none packs it alone.
    std::optional<std::int64_t> Base;
    std::string BasePacked;
    std::int64_t BaseSize = 0;
    // What Pack made of the content; none until then, or when packing failed.
    std::optional<std::string> Packed;
};

struct HistoryUsage {
    int Versions = 0;
    // The space the versions' contents take, each content counted once.
    std::int64_t Bytes = 0;
};

// The history of every watch of one data folder, in one SQLite database beside the snapshot
// files: each version with its time, size and digest, each distinct content stored once and
// compressed, most against an earlier content. The window and zelmox-cli may hold it at once
// (write-ahead log, busy timeout). A file at its name that is damaged or not such a database is
// never written: Problem() then says so and nothing is kept until it is moved away.
class SnapshotHistory {
public:
    static constexpr const char* FileName = "history.sqlite";

    // Opens the database of the folder, making it when there is none.
    explicit SnapshotHistory(const std::string& folder);

    bool Usable() const { return database_.has_value() && problem_.empty(); }
    // Why no history is kept; empty when it is, or when the folder is not there.
    const std::string& Problem() const { return problem_; }

    // Keeps the content as the newest version of the stem's watch, unless it is that already.
    Result Add(const std::string& stem, std::string_view content, const LocalTime& taken,
               bool original = false);
    // Reads the base the version is to be packed against: the whole content the stem's newest
    // version is, or is packed against.
    void ChooseBase(VersionToKeep& version);
    // Packs the version against the base chosen for it; needs no database.
    static void Pack(VersionToKeep& version);
    // Keeps the versions in order, in one transaction: all of them or, on a failure, none. A
    // version whose base went meanwhile (another program pruned it) is packed again.
    Result AddAll(std::vector<VersionToKeep>& versions);
    bool HasVersions(const std::string& stem);
    // Oldest first.
    std::vector<StoredVersion> Versions(const std::string& stem);
    // The content of version `number` (1 the oldest kept).
    std::optional<std::string> Read(const std::string& stem, int number);
    // Whether the content is among the newest `count` versions of the stem.
    bool AmongNewest(const std::string& stem, std::string_view content, int count);
    // The versions of one watch become those of another that has none yet.
    void CopyVersions(const std::string& from, const std::string& to);
    // Drops the stem's versions past the count and age rules.
    void Prune(const std::string& stem, const RetentionRules& rules, const LocalTime& now);
    // Drops the oldest versions of all watches while the contents take more than the rules allow.
    void PruneToSize(const RetentionRules& rules);
    // Drops every version of the stem (its watch is gone). False when they could not be dropped.
    bool Forget(const std::string& stem);
    HistoryUsage Usage(const std::string& stem);

private:
    void Open(const std::string& path);
    bool MakeSchema();
    void AddListingIndex();
    void Damaged();
    // Keeps one version inside AddAll's transaction.
    bool AddOne(VersionToKeep& version);
    bool IsWholeContent(std::int64_t id);
    std::optional<std::string> ReadContent(std::int64_t id);
    // Deletes versions and then the contents nothing refers to any more.
    bool DeleteVersions(const std::vector<std::pair<std::int64_t, std::int64_t>>& versions);

    std::string path_;
    std::optional<SqliteDatabase> database_;
    std::string problem_;
};

// SHA-256 of the bytes as 64 lower-case hexadecimal digits.
std::string ContentDigest(std::string_view content);

} // namespace zelmox
