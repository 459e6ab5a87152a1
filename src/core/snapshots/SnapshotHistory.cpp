/*
 * Keeps the versions of each watch's content in an SQLite database, deduplicated by SHA-256 digest
 * and compressed with zstd. A versions row ties a watch stem and a time to a contents row. A
 * content is stored either whole or packed against one whole content, never in a chain, and at
 * most MaxPackedAgainstOne contents share a base. Open inspects the file before SQLite touches it
 * and refuses foreign files, and most methods return early when Usable() is false. Pack can run
 * before the write transaction, so AddOne checks the chosen base again, and DeleteVersions removes
 * a content only once nothing refers to it.
 */
#include "core/snapshots/SnapshotHistory.h"

#include "core/snapshots/ContentPacking.h"

#include <array>
#include <fstream>
#include <openssl/evp.h>
#include <sys/stat.h>

namespace zelmox {

namespace {

// "ZLMX": a database of ours says so in its header, so that a foreign one is never written.
constexpr std::int64_t ApplicationId = 0x5A4C4D58;
// Open accepts a database with this user_version or an older one, and reports a newer one as
// damaged.
constexpr std::int64_t SchemaVersion = 1;
// How long a second program's write is waited for.
constexpr int BusyTimeoutMs = 5000;
// Contents packed against one full content before the next is stored whole: reading any version
// unpacks at most two contents.
constexpr std::int64_t MaxPackedAgainstOne = 64;
// A thread keeps the room of a base up to this size for the next one.
constexpr std::size_t MaxKeptBase = 16ULL * 1024 * 1024;
// Versions dropped at a time while the history is over its size.
constexpr int SizePruneBatch = 200;

// A watch's versions are listed from this index alone, without a read of each version's row:
// versions are written a scan at a time, so one watch's rows lie far apart in the table.
constexpr std::string_view ListingIndex = "CREATE INDEX IF NOT EXISTS versions_listing ON "
                                          "versions(stem, id, content, day, taken, original)";

// base IS NULL marks a whole content; otherwise base is the whole content the row was packed
// against. versions.day holds the DayNumber of taken, so Prune compares ages as integers.
constexpr std::string_view Schema = R"(
CREATE TABLE contents(
    id INTEGER PRIMARY KEY,
    digest TEXT NOT NULL UNIQUE,
    size INTEGER NOT NULL,
    base INTEGER REFERENCES contents(id),
    data BLOB NOT NULL);
CREATE INDEX contents_base ON contents(base) WHERE base IS NOT NULL;
CREATE TABLE versions(
    id INTEGER PRIMARY KEY,
    stem TEXT NOT NULL,
    taken TEXT NOT NULL,
    day INTEGER NOT NULL,
    content INTEGER NOT NULL REFERENCES contents(id),
    original INTEGER NOT NULL);
CREATE INDEX versions_content ON versions(content);
)";

// Days since 1970-01-01 of a calendar date (proleptic Gregorian).
std::int64_t DayNumber(const LocalTime& time) {
    // Years are counted from March, which puts February and its leap day at the year's end, so
    // January and February belong to the year before.
    const int year = time.Year - (time.Month <= 2 ? 1 : 0);
    // The subtraction makes the division round down for negative years, so the era is right before
    // year 0.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int month = time.Month + (time.Month > 2 ? -3 : 9);
    // Month 0 is March, and (153 * m + 2) / 5 gives the days before each month of such a year. For
    // example, January is m = 10 and gives 306, and February is m = 11 and gives 337.
    const int dayOfYear = (153 * month + 2) / 5 + time.Day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is what the formula gives for the day named above, so that day becomes 0.
    return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

// What the file at the path is, without opening it as a database (which could write to it).
enum class FileKind { Missing, Empty, Database, Foreign };

FileKind KindOfFile(const std::string& path) {
    struct stat status {};
    // lstat is used, so a link at the history's name is Foreign and is never followed.
    if (::lstat(path.c_str(), &status) != 0) {
        return FileKind::Missing;
    }
    if (!S_ISREG(status.st_mode)) {
        return FileKind::Foreign;
    }
    // An empty file is handled like a missing one, and the schema is made in it.
    if (status.st_size == 0) {
        return FileKind::Empty;
    }
    constexpr std::string_view Header("SQLite format 3\0", 16);
    std::array<char, 16> start{};
    std::ifstream in(path, std::ios::binary);
    in.read(start.data(), start.size());
    // A file shorter than 16 bytes fails the read and counts as Foreign.
    return in && std::string_view(start.data(), start.size()) == Header ? FileKind::Database
                                                                        : FileKind::Foreign;
}

} // namespace

std::string ContentDigest(std::string_view content) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    // SHA-256 gives 32 bytes, written as 64 lowercase hex characters. This is the form stored in
    // contents.digest and compared by AddOne and AmongNewest.
    EVP_Digest(content.data(), content.size(), digest.data(), &size, EVP_sha256(), nullptr);
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        text += Hex[digest[i] >> 4];
        text += Hex[digest[i] & 0x0f];
    }
    return text;
}

// A folder that is empty, missing or not a directory leaves database_ unset and problem_ empty,
// and no file is created.
SnapshotHistory::SnapshotHistory(const std::string& folder) : path_(folder + FileName) {
    struct stat status {};
    if (folder.empty() || ::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return;
    }
    Open(path_);
}

void SnapshotHistory::Open(const std::string& path) {
    const FileKind kind = KindOfFile(path);
    if (kind == FileKind::Foreign) {
        Damaged();
        return;
    }
    // A foreign file never reaches this line, so SQLite only ever opens a missing, empty or
    // recognised file.
    database_.emplace(path, kind != FileKind::Database);
    if (!database_->IsOpen()) {
        problem_ = "The history \"" + path + "\" cannot be opened (" + database_->Error() +
                   "): no history is kept.";
        return;
    }
    // Set before any query, so the checks below also wait out another program's write.
    database_->Execute("PRAGMA busy_timeout = " + std::to_string(BusyTimeoutMs));
    if (kind == FileKind::Database) {
        const auto id = database_->QueryInteger("PRAGMA application_id");
        const auto version = database_->QueryInteger("PRAGMA user_version");
        // A database is accepted only with this program's application_id, a schema version no
        // newer than SchemaVersion and a versions table that can be counted. Otherwise it is
        // reported and left untouched.
        if (!id || *id != ApplicationId || !version || *version > SchemaVersion ||
            !database_->QueryInteger("SELECT count(*) FROM versions")) {
            Damaged();
            return;
        }
        // Only an existing database needs the index brought up to date; a new one gets it from
        // MakeSchema.
        AddListingIndex();
    } else if (!MakeSchema()) {
        problem_ = "The history \"" + path + "\" cannot be made (" + database_->Error() +
                   "): no history is kept.";
        return;
    }
    // Write-ahead logging lets the window read while zelmox-cli writes; a kill leaves the last
    // committed state, which is all a version's save needs.
    database_->Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
}

bool SnapshotHistory::MakeSchema() {
    SqliteTransaction transaction(*database_);
    return transaction.Begun() && database_->Execute(Schema) && database_->Execute(ListingIndex) &&
           database_->Execute("PRAGMA application_id = " + std::to_string(ApplicationId) +
                              "; PRAGMA user_version = " + std::to_string(SchemaVersion)) &&
           transaction.Commit();
}

void SnapshotHistory::AddListingIndex() {
    // A history made before the index had only (stem, id), which the new one covers; an older
    // program keeps both up to date, so each may open the other's file.
    const auto listed = database_->QueryInteger(
        "SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND name = 'versions_listing'");
    // A failed query, or an index that is already there, leaves the file as it is.
    if (!listed || *listed > 0) {
        return;
    }
    SqliteTransaction transaction(*database_);
    // The new index is created and the old one dropped in one transaction, so a committed file
    // always has a listing index.
    if (transaction.Begun() && database_->Execute(ListingIndex) &&
        database_->Execute("DROP INDEX IF EXISTS versions_stem")) {
        transaction.Commit();
    }
}

void SnapshotHistory::Damaged() {
    problem_ = "The history \"" + path_ +
               "\" is damaged or not Zelmox's: it is left as it is, and no history is kept "
               "until it is moved away.";
}

Result SnapshotHistory::Add(const std::string& stem, std::string_view content,
                            const LocalTime& taken, bool original) {
    std::vector<VersionToKeep> versions(1);
    VersionToKeep& version = versions.front();
    version.Stem = stem;
    version.Content = content;
    version.Taken = taken;
    version.Original = original;
    // Packing happens here before AddAll's transaction, and AddOne checks the base again once the
    // transaction has begun.
    ChooseBase(version);
    Pack(version);
    return AddAll(versions);
}

void SnapshotHistory::ChooseBase(VersionToKeep& version) {
    // These are cleared first, so a version without a usable base below carries no stale base from
    // an earlier choice.
    version.Base.reset();
    version.BasePacked.clear();
    if (!Usable()) {
        return;
    }
    std::optional<std::int64_t> base;
    {
        // The newest version's content becomes the candidate, or that content's own base if it was
        // packed, so a candidate is always a whole content.
        SqliteStatement newest =
            database_->Prepare("SELECT coalesce(c.base, c.id) FROM versions v JOIN contents c ON "
                               "c.id = v.content WHERE v.stem = ? ORDER BY v.id DESC LIMIT 1");
        newest.Bind(1, version.Stem);
        if (!newest.Step()) {
            return;
        }
        base = newest.Integer(0);
    }
    SqliteStatement row = database_->Prepare(
        "SELECT size, data, (SELECT count(*) FROM contents WHERE base = ?1) FROM contents "
        "WHERE id = ?1 AND base IS NULL");
    row.Bind(1, *base);
    // A base is taken only if it is whole and fewer than MaxPackedAgainstOne contents already use
    // it. For example, with 64 dependants the version is packed alone and becomes the next base.
    if (row.Step() && row.Integer(0) >= 0 && row.Integer(2) < MaxPackedAgainstOne) {
        version.Base = base;
        version.BaseSize = row.Integer(0);
        version.BasePacked = row.Blob(1);
    }
}

void SnapshotHistory::Pack(VersionToKeep& version) {
    if (version.Digest.empty()) {
        version.Digest = ContentDigest(version.Content);
    }
    // The room of the last base unpacked on this thread is used again: a base is as large as the
    // page, and fresh room for it cost more than unpacking it.
    thread_local std::string base;
    // A base that cannot be unpacked is dropped, and the version is packed whole rather than
    // failing.
    if (version.Base &&
        !UnpackContentInto(base, version.BasePacked, static_cast<std::size_t>(version.BaseSize))) {
        version.Base.reset();
    }
    // The packed base is no longer needed; assigning a fresh string releases its memory.
    version.BasePacked = std::string();
    version.Packed =
        version.Base ? PackContent(version.Content, base) : PackContent(version.Content);
    // Memory grown past MaxKeptBase by a large page is given back instead of being kept by the
    // thread.
    if (base.capacity() > MaxKeptBase) {
        std::string().swap(base);
    }
}

Result SnapshotHistory::AddAll(std::vector<VersionToKeep>& versions) {
    if (!Usable() || versions.empty()) {
        return Result::Success();
    }
    SqliteTransaction transaction(*database_);
    // The whole batch goes into one transaction. The loop stops at the first failure, and then
    // Commit is never called.
    bool saved = transaction.Begun();
    for (std::size_t i = 0; saved && i < versions.size(); ++i) {
        saved = AddOne(versions[i]);
    }
    if (saved && transaction.Commit()) {
        return Result::Success();
    }
    // The reason is read before anything else runs on the database. A failure that the database
    // reports as damage also sets problem_ through Damaged.
    const std::string reason = database_->LastMessage();
    if (database_->LastFailureIsDamage()) {
        Damaged();
    }
    return Result::Failure(reason);
}

bool SnapshotHistory::AddOne(VersionToKeep& version) {
    {
        SqliteStatement newest = database_->Prepare(
            "SELECT c.digest FROM versions v JOIN contents c ON c.id = v.content "
            "WHERE v.stem = ? ORDER BY v.id DESC LIMIT 1");
        newest.Bind(1, version.Stem);
        // If the digest equals that of the watch's newest version, nothing is added, so an
        // unchanged page makes no new version.
        if (newest.Step() && newest.Text(0) == version.Digest) {
            return true;
        }
        // A Step with no row and no failure means the watch has no versions yet; Failed means a
        // database error.
        if (newest.Failed()) {
            return false;
        }
    }
    std::optional<std::int64_t> content;
    {
        SqliteStatement known = database_->Prepare("SELECT id FROM contents WHERE digest = ?");
        known.Bind(1, version.Digest);
        // A content already stored under this digest, by any watch, is reused, and nothing is
        // packed or inserted.
        if (known.Step()) {
            content = known.Integer(0);
        } else if (known.Failed()) {
            return false;
        }
    }
    if (!content) {
        // Packed while the database was not locked: the base may have gone since, or the
        // version before it in this batch may have given its watch a newer one.
        if (!version.Packed || (version.Base && !IsWholeContent(*version.Base))) {
            // A version that has no packed bytes, or whose base is no longer whole, is packed
            // again inside the transaction against the current newest base.
            ChooseBase(version);
            Pack(version);
            if (!version.Packed) {
                return false;
            }
        }
        SqliteStatement insert =
            database_->Prepare("INSERT INTO contents(digest, size, base, data) VALUES(?, ?, ?, ?)");
        insert.Bind(1, version.Digest).Bind(2, static_cast<std::int64_t>(version.Content.size()));
        if (version.Base) {
            insert.Bind(3, *version.Base);
        } else {
            insert.BindNull(3);
        }
        insert.BindBlob(4, *version.Packed);
        if (!insert.Run()) {
            return false;
        }
        // The new content's id is the rowid of the insert just run, which the versions row below
        // refers to.
        content = database_->LastInsertedRow();
    }
    SqliteStatement insert = database_->Prepare(
        "INSERT INTO versions(stem, taken, day, content, original) VALUES(?, ?, ?, ?, ?)");
    // taken is stored both as text for display and as a day number for Prune.
    insert.Bind(1, version.Stem)
        .Bind(2, FormatTimeStamp(version.Taken))
        .Bind(3, DayNumber(version.Taken))
        .Bind(4, *content)
        .Bind(5, version.Original ? 1 : 0);
    return insert.Run();
}

bool SnapshotHistory::IsWholeContent(std::int64_t id) {
    SqliteStatement row =
        database_->Prepare("SELECT 1 FROM contents WHERE id = ? AND base IS NULL");
    row.Bind(1, id);
    // Step is true only if the row exists with base NULL.
    return row.Step();
}

std::optional<std::string> SnapshotHistory::ReadContent(std::int64_t id) {
    // A content packed against another is unpacked with that one, which is always stored whole:
    // at most two steps, never a chain.
    std::optional<std::string> baseBytes;
    std::int64_t size = 0;
    std::string packed;
    {
        SqliteStatement row =
            database_->Prepare("SELECT size, base, data FROM contents WHERE id = ?");
        row.Bind(1, id);
        // A negative size is rejected before the cast to size_t, where it would become huge.
        if (!row.Step() || row.Integer(0) < 0) {
            return std::nullopt;
        }
        size = row.Integer(0);
        packed = row.Blob(2);
        if (!row.IsNull(1)) {
            SqliteStatement base =
                database_->Prepare("SELECT size, data FROM contents WHERE id = ? AND base IS NULL");
            base.Bind(1, row.Integer(1));
            if (!base.Step() || base.Integer(0) < 0) {
                return std::nullopt;
            }
            // The base is unpacked without a base of its own, which is what keeps reading to two
            // steps.
            baseBytes = UnpackContent(base.Blob(1), static_cast<std::size_t>(base.Integer(0)));
            if (!baseBytes) {
                return std::nullopt;
            }
        }
    }
    // Each unpack must give exactly the stored size, or the result is empty.
    return baseBytes ? UnpackContent(packed, static_cast<std::size_t>(size), *baseBytes)
                     : UnpackContent(packed, static_cast<std::size_t>(size));
}

// Used by CopyVersions so that a copy never mixes into a stem that already has a history.
bool SnapshotHistory::HasVersions(const std::string& stem) {
    if (!Usable()) {
        return false;
    }
    SqliteStatement any = database_->Prepare("SELECT 1 FROM versions WHERE stem = ? LIMIT 1");
    any.Bind(1, stem);
    return any.Step();
}

std::vector<StoredVersion> SnapshotHistory::Versions(const std::string& stem) {
    std::vector<StoredVersion> versions;
    if (!Usable()) {
        return versions;
    }
    SqliteStatement rows =
        database_->Prepare("SELECT v.taken, c.size, c.digest, v.original FROM versions v "
                           "JOIN contents c ON c.id = v.content WHERE v.stem = ? ORDER BY v.id");
    rows.Bind(1, stem);
    while (rows.Step()) {
        // Numbers run from 1 in id order, the same numbering that Read uses.
        versions.push_back({static_cast<int>(versions.size()) + 1, rows.Text(0), rows.Integer(1),
                            rows.Text(2), rows.Integer(3) != 0});
    }
    return versions;
}

std::optional<std::string> SnapshotHistory::Read(const std::string& stem, int number) {
    if (!Usable() || number < 1) {
        return std::nullopt;
    }
    std::int64_t content = 0;
    {
        SqliteStatement row = database_->Prepare(
            "SELECT content FROM versions WHERE stem = ? ORDER BY id LIMIT 1 OFFSET ?");
        // Number 1 is the oldest version; for example, number 3 skips two rows.
        row.Bind(1, stem).Bind(2, number - 1);
        if (!row.Step()) {
            return std::nullopt;
        }
        content = row.Integer(0);
    }
    return ReadContent(content);
}

bool SnapshotHistory::AmongNewest(const std::string& stem, std::string_view content, int count) {
    if (!Usable() || count < 1) {
        return false;
    }
    SqliteStatement rows =
        database_->Prepare("SELECT c.digest FROM versions v JOIN contents c ON c.id = v.content "
                           "WHERE v.stem = ? ORDER BY v.id DESC LIMIT ?");
    rows.Bind(1, stem).Bind(2, count);
    // Digests are compared, not contents, and only the count newest versions are checked.
    const std::string digest = ContentDigest(content);
    while (rows.Step()) {
        if (rows.Text(0) == digest) {
            return true;
        }
    }
    return false;
}

void SnapshotHistory::CopyVersions(const std::string& from, const std::string& to) {
    // Nothing is copied if the target already has versions, so repeating the copy makes no
    // duplicates.
    if (!Usable() || from == to || HasVersions(to)) {
        return;
    }
    SqliteStatement copy = database_->Prepare(
        "INSERT INTO versions(stem, taken, day, content, original) "
        "SELECT ?, taken, day, content, original FROM versions WHERE stem = ? ORDER BY id");
    // The new versions rows point at the same contents rows, so nothing is packed or stored twice.
    copy.Bind(1, to).Bind(2, from).Run();
}

void SnapshotHistory::Prune(const std::string& stem, const RetentionRules& rules,
                            const LocalTime& now) {
    if (!Usable()) {
        return;
    }
    struct Row {
        std::int64_t Id;
        std::int64_t Content;
        std::int64_t Day;
        bool Original;
    };
    std::vector<Row> rows;
    {
        SqliteStatement select = database_->Prepare(
            "SELECT id, content, day, original FROM versions WHERE stem = ? ORDER BY id");
        select.Bind(1, stem);
        while (select.Step()) {
            rows.push_back(
                {select.Integer(0), select.Integer(1), select.Integer(2), select.Integer(3) != 0});
        }
    }
    std::size_t kept = rows.size();
    // For example, with MaxDays 30 and today at day 20000, the cutoff is 19970, and a version from
    // day 19969 or earlier is too old.
    const std::int64_t oldestDay = DayNumber(now) - rules.MaxDays;
    std::vector<std::pair<std::int64_t, std::int64_t>> dropped;
    // The newest version is never a candidate: the loop stops before it.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        // kept shrinks as versions are dropped, so the oldest non-original versions go first until
        // the count fits. For example, with 5 versions, MaxVersions 3 and no originals, i = 0 and
        // i = 1 are dropped and the rest stay.
        const bool tooMany =
            rules.MaxVersions > 0 && kept > static_cast<std::size_t>(rules.MaxVersions);
        const bool tooOld = rules.MaxDays > 0 && rows[i].Day < oldestDay;
        // Originals are never dropped but still count toward kept. A MaxVersions or MaxDays of 0
        // or less turns that rule off.
        if (!rows[i].Original && (tooMany || tooOld)) {
            dropped.emplace_back(rows[i].Id, rows[i].Content);
            --kept;
        }
    }
    DeleteVersions(dropped);
}

void SnapshotHistory::PruneToSize(const RetentionRules& rules) {
    if (!Usable() || rules.MaxMegabytes <= 0) {
        return;
    }
    const std::int64_t limit = static_cast<std::int64_t>(rules.MaxMegabytes) * 1024 * 1024;
    for (;;) {
        // This measures the packed bytes of all contents, not the file's size. total gives 0 for
        // an empty table rather than NULL.
        const auto used = database_->QueryInteger("SELECT total(length(data)) FROM contents");
        if (!used || *used <= limit) {
            return;
        }
        std::vector<std::pair<std::int64_t, std::int64_t>> dropped;
        // Takes the oldest versions across all watches, passing over originals and each watch's
        // newest version.
        SqliteStatement oldest = database_->Prepare(
            "SELECT v.id, v.content FROM versions v WHERE v.original = 0 AND v.id < "
            "(SELECT max(w.id) FROM versions w WHERE w.stem = v.stem) ORDER BY v.id LIMIT ?");
        oldest.Bind(1, SizePruneBatch);
        while (oldest.Step()) {
            dropped.emplace_back(oldest.Integer(0), oldest.Integer(1));
        }
        // The loop ends when nothing more may be dropped, even if the history is still over the
        // limit, or when a deletion fails.
        if (dropped.empty() || !DeleteVersions(dropped)) {
            return;
        }
    }
}

bool SnapshotHistory::Forget(const std::string& stem) {
    if (!Usable()) {
        return true;
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> versions;
    {
        // Unlike Prune, originals and the newest version are removed too.
        SqliteStatement select =
            database_->Prepare("SELECT id, content FROM versions WHERE stem = ?");
        select.Bind(1, stem);
        while (select.Step()) {
            versions.emplace_back(select.Integer(0), select.Integer(1));
        }
    }
    return DeleteVersions(versions);
}

bool SnapshotHistory::DeleteVersions(
    const std::vector<std::pair<std::int64_t, std::int64_t>>& versions) {
    if (versions.empty()) {
        return true;
    }
    SqliteTransaction transaction(*database_);
    if (!transaction.Begun()) {
        return false;
    }
    std::vector<std::int64_t> candidates;
    // Versions go first, so the checks below no longer see them as users of their contents.
    for (const auto& [id, content] : versions) {
        SqliteStatement drop = database_->Prepare("DELETE FROM versions WHERE id = ?");
        if (!drop.Bind(1, id).Run()) {
            return false;
        }
        candidates.push_back(content);
    }
    // A content goes when no version and no other content needs it; a full content freed so
    // joins the candidates once the last content packed against it is gone.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // candidates grows while it is walked, which indexing allows. A content that is listed
        // twice is found gone on its second check, and its delete removes nothing.
        SqliteStatement needed =
            database_->Prepare("SELECT EXISTS(SELECT 1 FROM versions WHERE content = ?1) OR "
                               "EXISTS(SELECT 1 FROM contents WHERE base = ?1)");
        needed.Bind(1, candidates[i]);
        // A failed check keeps the content rather than risk deleting one that is still in use.
        if (!needed.Step() || needed.Integer(0) != 0) {
            continue;
        }
        SqliteStatement baseOf = database_->Prepare("SELECT base FROM contents WHERE id = ?");
        baseOf.Bind(1, candidates[i]);
        if (baseOf.Step() && !baseOf.IsNull(0)) {
            // The base is queued before its dependant is deleted, and its own check then no longer
            // counts this row. For example, dropping the last content packed against base 7 also
            // deletes 7, unless a version still points at it.
            candidates.push_back(baseOf.Integer(0));
        }
        SqliteStatement drop = database_->Prepare("DELETE FROM contents WHERE id = ?");
        if (!drop.Bind(1, candidates[i]).Run()) {
            return false;
        }
    }
    return transaction.Commit();
}

HistoryUsage SnapshotHistory::Usage(const std::string& stem) {
    HistoryUsage usage;
    if (!Usable()) {
        return usage;
    }
    // Each content the stem's versions point at is counted once, at its packed size. A base that
    // only its packed contents use is not included.
    SqliteStatement count = database_->Prepare(
        "SELECT count(*), (SELECT total(length(data)) FROM contents WHERE id IN "
        "(SELECT content FROM versions WHERE stem = ?1)) FROM versions WHERE stem = ?1");
    count.Bind(1, stem);
    if (count.Step()) {
        usage.Versions = static_cast<int>(count.Integer(0));
        usage.Bytes = count.Integer(1);
    }
    return usage;
}

} // namespace zelmox
