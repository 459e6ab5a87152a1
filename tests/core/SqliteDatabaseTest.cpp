// The statements a database keeps prepared: lent to one caller at a time, given back as new.
#include "core/snapshots/SqliteDatabase.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <string_view>

namespace zelmox {
namespace {

constexpr std::string_view AtLeast = "SELECT x FROM t WHERE x >= ? ORDER BY x";

class SqliteDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(database_.Execute("PRAGMA journal_mode = WAL; CREATE TABLE t(x); "
                                      "INSERT INTO t VALUES(1), (2), (3)"));
    }

    test::TempDir dir_;
    SqliteDatabase database_{dir_.File("t.sqlite"), true};
};

TEST_F(SqliteDatabaseTest, AStatementInUseIsNeverLentTwice) {
    SqliteStatement outer = database_.Prepare(AtLeast);
    outer.Bind(1, 2);
    ASSERT_TRUE(outer.Step());
    EXPECT_EQ(outer.Integer(0), 2);
    {
        // The same text while the first is held: a statement of its own.
        SqliteStatement inner = database_.Prepare(AtLeast);
        inner.Bind(1, 1);
        ASSERT_TRUE(inner.Step());
        EXPECT_EQ(inner.Integer(0), 1);
    }
    ASSERT_TRUE(outer.Step());
    EXPECT_EQ(outer.Integer(0), 3);
}

TEST_F(SqliteDatabaseTest, AStatementGivenBackStartsAfreshAndHoldsNoRead) {
    {
        SqliteStatement first = database_.Prepare(AtLeast);
        first.Bind(1, 1);
        ASSERT_TRUE(first.Step());
        // Given back in the middle of its rows.
    }
    SqliteStatement again = database_.Prepare(AtLeast);
    EXPECT_FALSE(again.Step()) << "x >= NULL matches nothing: the last binding was cleared";
    EXPECT_FALSE(again.Failed());

    // A read left open would keep the log from being emptied for the other program.
    SqliteDatabase other(dir_.File("t.sqlite"), false);
    ASSERT_TRUE(other.Execute("INSERT INTO t VALUES(4)"));
    SqliteStatement checkpoint = other.Prepare("PRAGMA wal_checkpoint(TRUNCATE)");
    ASSERT_TRUE(checkpoint.Step());
    EXPECT_EQ(checkpoint.Integer(0), 0) << "the checkpoint was blocked";
}

} // namespace
} // namespace zelmox
