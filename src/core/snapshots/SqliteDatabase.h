#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace zelmox {

// One prepared statement of a SqliteDatabase: bind, step, read columns. Finalized when it goes,
// or, when the database lent it, reset and given back.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* database, std::string_view sql);
    // A statement the database keeps; inUse is set while it is lent.
    SqliteStatement(sqlite3_stmt* kept, bool& inUse);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement& operator=(SqliteStatement&&) = delete;

    bool Prepared() const { return statement_ != nullptr; }
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& BindBlob(int index, std::string_view bytes);
    SqliteStatement& BindNull(int index);
    // True while a row is there to read; false at the end or on an error (see Failed).
    bool Step();
    // Runs the statement to its end; false on an error.
    bool Run();
    bool Failed() const { return failed_; }

    std::int64_t Integer(int column) const;
    bool IsNull(int column) const;
    std::string Text(int column) const;
    std::string Blob(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
    // Set for a statement the database lent.
    bool* inUse_ = nullptr;
    bool failed_ = false;
};

// An open SQLite database file, closed when it goes.
class SqliteDatabase {
public:
    // Opens the file; create says whether a missing file may be made. Error() tells why not.
    SqliteDatabase(const std::string& path, bool create);

    bool IsOpen() const { return database_ != nullptr; }
    const std::string& Error() const { return error_; }
    // Runs statements that return nothing; false (with Error()) on a failure.
    bool Execute(std::string_view sql);
    // The first column of the first row of a query, when it gives one.
    std::optional<std::int64_t> QueryInteger(std::string_view sql);
    std::optional<std::string> QueryText(std::string_view sql);
    // Each text is prepared once and lent out again while no other caller holds it: parsing the
    // statements of a version's save cost as much as running them.
    SqliteStatement Prepare(std::string_view sql);
    // The message of the last failure on this connection.
    std::string LastMessage() const;
    // Whether the last failure says the file is damaged or no database at all.
    bool LastFailureIsDamage() const;
    std::int64_t LastInsertedRow() const;

private:
    struct Close {
        void operator()(sqlite3* database) const;
    };
    struct KeptStatement {
        struct Finalize {
            void operator()(sqlite3_stmt* statement) const;
        };
        std::unique_ptr<sqlite3_stmt, Finalize> Statement;
        bool InUse = false;
    };

    std::unique_ptr<sqlite3, Close> database_;
    std::string error_;
    // After the connection, so that its statements are finalized before it closes.
    std::map<std::string, KeptStatement, std::less<>> kept_;
};

// Runs the statements between Begin and Commit as one transaction; rolled back when it goes
// without Commit.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& database);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    bool Begun() const { return begun_; }
    bool Commit();

private:
    SqliteDatabase& database_;
    bool begun_ = false;
    bool done_ = false;
};

} // namespace zelmox
