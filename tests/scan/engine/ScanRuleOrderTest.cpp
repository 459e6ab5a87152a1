// Rules worked out on several threads as pages arrive must still leave rows as a one-at-a-time
// scan does.
#include "EngineTestSupport.h"
#include "ScriptedContentSource.h"

#include <QTest>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>

namespace zelmox::test {
namespace {

// The change rule, held back for each address until the test lets it go.
class GatedRule {
public:
    // Run holds the mutex from the wait through CheckRule, so released rules run their check one
    // at a time. Finished() has to take the same mutex, so it cannot report a count until that
    // check has returned.
    RuleOutcome Run(const TWatch& watch, std::string_view content, std::string_view contentType) {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [&] { return open_.contains(watch.Address); });
        // The flag starts true and is only ANDed. A single call on the thread that built the rule
        // therefore makes OffMainThread false for the rest of the test.
        offMainThread_ = offMainThread_ && std::this_thread::get_id() != mainThread_;
        ++finished_;
        return CheckRule(watch, content, contentType);
    }

    // Each waiter checks only its own address. With notify_one, the woken thread could be one
    // whose address is still closed, leaving the released one asleep.
    void Open(const std::string& address) {
        const std::lock_guard lock(mutex_);
        // Opened addresses stay in the set. A later scan's rule for the same address therefore
        // passes the gate at once, and opening an address twice is harmless.
        open_.insert(address);
        opened_.notify_all();
    }

    int Finished() {
        const std::lock_guard lock(mutex_);
        return finished_;
    }
    bool OffMainThread() {
        const std::lock_guard lock(mutex_);
        return offMainThread_;
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    std::set<std::string> open_;
    int finished_ = 0;
    bool offMainThread_ = true;
    // This is captured when the fixture builds the rule, so it is the test's own thread.
    const std::thread::id mainThread_ = std::this_thread::get_id();
};

class ScanRuleOrderTest : public ::testing::Test {
protected:
    static constexpr int Rows = 4;

    void SetUp() override {
        for (int i = 0; i < Rows; ++i) {
            // The rows become rows 1 to Rows of tab 0, in address order. The RowUpdated arguments
            // are checked against that order later.
            AddRow(rig.Model.Tab(0), AddedWatch(Address(i), ScanEntireFile, "old"));
        }
        ScanLimits limits;
        // With one thread per row, all rules can wait at the gate together. With fewer threads,
        // later rules could not start until an earlier one was opened.
        limits.RuleThreads = Rows;
        rig.Engine.SetLimits(limits);
        rig.Engine.SetRule(
            [this](const TWatch& watch, std::string_view content, std::string_view contentType) {
                return rule.Run(watch, content, contentType);
            });
    }

    static std::string Address(int i) { return "http://p" + std::to_string(i) + ".test/"; }

    void FinishFetch(int i, const std::string& content = "new ") {
        const auto* started = source.Latest(QByteArray::fromStdString(Address(i)));
        ASSERT_NE(started, nullptr);
        ASSERT_NE(started->Fetch, nullptr);
        started->Fetch->Finish(
            FetchResult::Success(QByteArray::fromStdString(content + Address(i))));
    }

    // Lets the rule of row i end and waits until it has.
    void EndRule(int i) {
        // The count is read before opening, so the wait looks for this rule's finish and not an
        // earlier one. The short wait afterwards lets the event loop handle the result before
        // RowUpdated is counted.
        const int before = rule.Finished();
        rule.Open(Address(i));
        ASSERT_TRUE(QTest::qWaitFor([&] { return rule.Finished() > before; }, 5000));
        QTest::qWait(20);
    }

    GatedRule rule;
    ScriptedContentSource source;
    ScanRig rig{&source};
    QSignalSpy updated{&rig.Engine, &Scanner::RowUpdated};
};

TEST_F(ScanRuleOrderTest, RowsAreAppliedInOrderWhenPagesAndRulesEndOutOfOrder) {
    QSignalSpy finished(&rig.Engine, &Scanner::ScanFinished);
    ASSERT_TRUE(rig.Engine.ScanAllTabs());
    QTest::qWait(20);
    // Pages arrive in the order 3, 1, 0, 2 and rules end in the order 3, 2, 1, 0. Row 1's rule
    // ends last, so no row may be applied before it.
    for (const int i : {3, 1, 0, 2}) {
        FinishFetch(i);
    }
    QTest::qWait(20);
    for (const int i : {3, 2, 1}) {
        EndRule(i);
        EXPECT_EQ(updated.count(), 0) << "a row was applied before the first";
    }
    EndRule(0);
    // ScanFinished may already have arrived during EndRule(0)'s wait, so the count is checked
    // before waiting.
    ASSERT_TRUE(finished.count() == 1 || finished.wait(5000));

    // The expected RowUpdated arguments are (0, row) for rows 1 to 4, ascending.
    QList<QList<QVariant>> rows;
    for (int row = 1; row <= Rows; ++row) {
        rows.append({0, row});
    }
    EXPECT_EQ(QList<QList<QVariant>>(updated.begin(), updated.end()), rows);
    std::vector<std::string> log;
    for (int i = 0; i < Rows; ++i) {
        log.push_back("Change: " + Address(i));
        EXPECT_EQ(rig.Watch(0, i + 1).MD5, Md5Hex("new " + Address(i))) << i;
        EXPECT_EQ(rig.Snapshot(rig.Watch(0, i + 1), "_a"), "new " + Address(i)) << i;
    }
    log.push_back("");
    log.push_back("__end of log.");
    EXPECT_EQ(rig.Log.Lines(), log);
    EXPECT_TRUE(rule.OffMainThread());
}

// A rule that ends after its scan was stopped touches no row, not even in the next scan, whose own
// rules wait behind it for a thread.
TEST_F(ScanRuleOrderTest, RulesThatEndAfterAStopAreForgotten) {
    ASSERT_TRUE(rig.Engine.ScanAllTabs());
    QTest::qWait(20);
    for (int i = 0; i < Rows; ++i) {
        FinishFetch(i, "stale ");
    }
    QTest::qWait(20);
    // The scan is stopped while all four stale rules are held at the gate, each occupying a
    // thread.
    rig.Engine.Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.Engine.IsRunning(); }, 5000));
    EXPECT_EQ(updated.count(), 0);

    QSignalSpy finished(&rig.Engine, &Scanner::ScanFinished);
    ASSERT_TRUE(rig.Engine.ScanAllTabs());
    QTest::qWait(20);
    // The new scan's rules cannot start until the stale ones free their threads.
    for (int i = 0; i < Rows; ++i) {
        FinishFetch(i, "fresh ");
    }
    QTest::qWait(20);
    for (int i = 0; i < Rows; ++i) {
        // Opening an address releases both its stale and its fresh rule.
        rule.Open(Address(i));
    }
    ASSERT_TRUE(finished.wait(5000));
    // Both scans' rules ran, yet each MD5 below matches the fresh page, so the stale results were
    // dropped.
    EXPECT_EQ(rule.Finished(), 2 * Rows);
    for (int i = 0; i < Rows; ++i) {
        EXPECT_EQ(rig.Watch(0, i + 1).MD5, Md5Hex("fresh " + Address(i))) << i;
    }
}

} // namespace
} // namespace zelmox::test
