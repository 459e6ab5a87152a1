/*
 * Wraps the SQLite C interface. SqliteDatabase holds one connection and keeps prepared statements
 * by their SQL text. SqliteStatement binds, steps and reads one statement. SqliteTransaction
 * brackets statements with BEGIN IMMEDIATE and COMMIT or ROLLBACK. Prepare lends a kept statement
 * by giving the SqliteStatement the address of that entry's InUse flag; when the statement goes it
 * resets, unbinds and clears the flag, so the entry can be lent again. A statement's failure
 * sticks: once failed_ is set, Step and Run return false.
 */
#include "core/snapshots/SqliteDatabase.h"

#include <sqlite3.h>
#include <utility>

namespace zelmox {

// A null database or a parse failure leaves an unprepared statement marked failed. Finalizing the
// null handle a failed prepare leaves is a no-op.
SqliteStatement::SqliteStatement(sqlite3* database, std::string_view sql) {
    if (database == nullptr ||
        sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()), &statement_,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        failed_ = true;
    }
}

// Lent form: the statement stays owned by the database's kept_ map, and inUse marks it taken until
// this object goes.
SqliteStatement::SqliteStatement(sqlite3_stmt* kept, bool& inUse)
    : statement_(kept), inUse_(&inUse) {
    inUse = true;
}

// An owned statement, or an unprepared one whose handle is null, is finalized. A lent one is reset
// and unbound, so the next borrower starts with no pending row and no old values.
SqliteStatement::~SqliteStatement() {
    if (inUse_ == nullptr) {
        sqlite3_finalize(statement_);
        return;
    }
    // Reset also ends the read it may hold open, as finalizing would.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    *inUse_ = false;
}

// The moved-from object keeps no handle and no flag, so its destructor finalizes null and clears
// nothing; only the new object gives a lent statement back.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)),
      inUse_(std::exchange(other.inUse_, nullptr)), failed_(other.failed_) {}

// Binding an unprepared statement does nothing. A failed bind marks the statement failed, so Step
// and Run later refuse to run it.
SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    if (Prepared() && sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) {
        failed_ = true;
    }
    return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the call.
SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    if (Prepared() && sqlite3_bind_text64(statement_, index, text.data(), text.size(),
                                          SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
        failed_ = true;
    }
    return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, std::string_view bytes) {
    if (Prepared() && sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(),
                                          SQLITE_TRANSIENT) != SQLITE_OK) {
        failed_ = true;
    }
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    if (Prepared() && sqlite3_bind_null(statement_, index) != SQLITE_OK) {
        failed_ = true;
    }
    return *this;
}

// SQLITE_ROW gives true. SQLITE_DONE gives false without a failure, and any other status gives
// false and sets failed_. A caller tells an empty result from an error only by Failed.
bool SqliteStatement::Step() {
    if (!Prepared() || failed_) {
        return false;
    }
    const int status = sqlite3_step(statement_);
    if (status == SQLITE_ROW) {
        return true;
    }
    failed_ = status != SQLITE_DONE;
    return false;
}

// Steps past any rows. The result also reflects a failed bind, since Step then returns at once
// with failed_ already set.
bool SqliteStatement::Run() {
    while (Step()) {
    }
    return !failed_;
}

std::int64_t SqliteStatement::Integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

// A NULL column gives an empty string. The byte count is taken after the text pointer, so it
// measures the text as converted.
std::string SqliteStatement::Text(int column) const {
    const auto* text = sqlite3_column_text(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return text == nullptr
               ? std::string()
               : std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

// A NULL column or a zero-length blob, for which SQLite gives a null pointer, yields an empty
// string.
std::string SqliteStatement::Blob(int column) const {
    const void* bytes = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes == nullptr
               ? std::string()
               : std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

void SqliteDatabase::KeptStatement::Finalize::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

// std::less<> in kept_ lets the view be looked up without building a string. A text's first use is
// prepared with SQLITE_PREPARE_PERSISTENT, marking it for reuse, and kept.
SqliteStatement SqliteDatabase::Prepare(std::string_view sql) {
    auto found = kept_.find(sql);
    if (found == kept_.end()) {
        sqlite3_stmt* statement = nullptr;
        if (database_ == nullptr ||
            sqlite3_prepare_v3(database_.get(), sql.data(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            // Not kept: the failure is told again, with its reason, to whoever asks next.
            return {database_.get(), sql};
        }
        found = kept_.emplace(std::string(sql), KeptStatement{}).first;
        found->second.Statement.reset(statement);
    }
    // A text already lent, such as the same query run while an earlier one is still held, gets a
    // separate statement that is prepared again and finalized when it goes.
    if (found->second.InUse) {
        return {database_.get(), sql};
    }
    // std::map entries do not move on insertion, so the InUse address handed over stays valid
    // while other texts are added.
    return {found->second.Statement.get(), found->second.InUse};
}

void SqliteDatabase::Close::operator()(sqlite3* database) const {
    sqlite3_close_v2(database);
}

// FULLMUTEX serializes use of the connection across threads; NOFOLLOW refuses a path that is a
// symbolic link. On failure error_ holds the reason and database_ stays null, so IsOpen is false.
SqliteDatabase::SqliteDatabase(const std::string& path, bool create) {
    sqlite3* database = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW |
                      (create ? SQLITE_OPEN_CREATE : 0);
    const int status = sqlite3_open_v2(path.c_str(), &database, flags, nullptr);
    if (status != SQLITE_OK) {
        error_ = database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(status);
        sqlite3_close_v2(database);
        return;
    }
    // Extended codes give errors more detail; LastFailureIsDamage masks them back to the primary
    // code.
    sqlite3_extended_result_codes(database, 1);
    database_.reset(database);
}

bool SqliteDatabase::Execute(std::string_view sql) {
    // sqlite3_exec needs a null-terminated string, hence the copy; it runs every statement in the
    // text in turn.
    const std::string statements(sql);
    char* message = nullptr;
    if (sqlite3_exec(database_.get(), statements.c_str(), nullptr, nullptr, &message) ==
        SQLITE_OK) {
        return true;
    }
    error_ = message != nullptr ? message : "unknown failure";
    sqlite3_free(message);
    return false;
}

std::optional<std::int64_t> SqliteDatabase::QueryInteger(std::string_view sql) {
    SqliteStatement statement = Prepare(sql);
    // A query that gives no row and a query that fails both yield none.
    if (!statement.Step()) {
        return std::nullopt;
    }
    return statement.Integer(0);
}

std::optional<std::string> SqliteDatabase::QueryText(std::string_view sql) {
    SqliteStatement statement = Prepare(sql);
    if (!statement.Step()) {
        return std::nullopt;
    }
    return statement.Text(0);
}

std::string SqliteDatabase::LastMessage() const {
    // While the connection is open, SQLite's latest message for it; otherwise the reason the open
    // failed.
    return database_ != nullptr ? sqlite3_errmsg(database_.get()) : error_;
}

bool SqliteDatabase::LastFailureIsDamage() const {
    // The low byte is the primary code; for example, SQLITE_CORRUPT_VTAB masks back to
    // SQLITE_CORRUPT.
    const int code = database_ != nullptr ? sqlite3_errcode(database_.get()) & 0xff : SQLITE_OK;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

std::int64_t SqliteDatabase::LastInsertedRow() const {
    return sqlite3_last_insert_rowid(database_.get());
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& database) : database_(database) {
    // IMMEDIATE takes the write lock at once, so that the busy timeout covers a second program
    // writing, rather than a failure at the first write.
    begun_ = database_.Execute("BEGIN IMMEDIATE");
}

// Only a transaction that began and had no Commit call is rolled back. Commit sets done_ even when
// COMMIT fails, so no ROLLBACK follows here then.
SqliteTransaction::~SqliteTransaction() {
    if (begun_ && !done_) {
        database_.Execute("ROLLBACK");
    }
}

bool SqliteTransaction::Commit() {
    done_ = true;
    // A transaction that never began reports false without running COMMIT.
    return begun_ && database_.Execute("COMMIT");
}

} // namespace zelmox
