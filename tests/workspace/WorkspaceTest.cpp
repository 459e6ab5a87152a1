// The workspace without a window: the rules of the open list, what it refuses while busy, and
// what it tells its views.
#include "workspace/Workspace.h"

#include "FakeClock.h"
#include "PageServer.h"
#include "TempDir.h"
#include "WorkspacePaths.h"
#include "core/list/DataFileLock.h"
#include "core/snapshots/Snapshot.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zelmox::test {
namespace {

using Args = QList<QVariant>;

TWatch PageWatch(const std::string& address, int manual = 0) {
    TWatch watch;
    watch.Description = "about " + address;
    watch.Address = address;
    watch.Manual = manual;
    return watch;
}

class WorkspaceTest : public ::testing::Test {
protected:
    WorkspaceTest() : workspace(Paths(), {&clock}) {}

    SettingsPaths Paths() const { return WorkspacePaths(dir); }

    void SetUp() override { ASSERT_TRUE(server.Started()); }

    // Adds a web watch whose first fetch succeeds, and waits for it.
    void Add(const std::string& path, const std::string& body = "page") {
        server.SetBody(path, body);
        QSignalSpy added(&workspace, &Workspace::AddFinished);
        ASSERT_TRUE(workspace.AddWatch(PageWatch(server.Url(path))).Ok);
        ASSERT_TRUE(added.wait(10000));
    }

    bool WaitUntilIdle() {
        return QTest::qWaitFor([this] { return !workspace.IsBusy(); }, 10000);
    }

    std::vector<std::string> Addresses(int tab) const {
        std::vector<std::string> addresses;
        const Section& section = workspace.Model().Tab(tab);
        for (int row = 1; row < section.RowCount(); ++row) {
            addresses.push_back(section.Row(row).Cells[ColAddress]);
        }
        return addresses;
    }

    TempDir dir;
    FakeClock clock;
    PageServer server;
    Workspace workspace;
};

// Every operation that adds, removes or reorders rows or sections waits while a scan, an add's
// first fetch or an import runs, and changes nothing; reading and clearing marks do not wait.
TEST_F(WorkspaceTest, WhatReshapesTheListIsRefusedWhileItIsBusy) {
    Add("/a");
    Add("/b");
    ASSERT_TRUE(workspace.AddSection("Second").Ok);
    workspace.SetActiveTab(0);
    const std::string list = dir.File("list.zelmox");
    ASSERT_TRUE(workspace.Save(list).Ok);
    const std::string exported = dir.File("out.txt");

    const std::vector<std::pair<const char*, std::function<Result()>>> operations = {
        {"open", [&] { return Result(workspace.Open(list)); }},
        {"merge", [&] { return Result(workspace.Merge(list)); }},
        {"close", [&] { return workspace.Close(); }},
        {"add", [&] { return workspace.AddWatch(PageWatch("/srv/manual", 1)); }},
        {"add as imported", [&] { return workspace.AddWatchAsImported(PageWatch("/srv/i")); }},
        {"edit", [&] { return workspace.EditWatch(0, 1, PageWatch("/srv/other")); }},
        {"delete watch", [&] { return workspace.DeleteWatch(0, 1); }},
        {"add section", [&] { return workspace.AddSection("Third"); }},
        {"delete section", [&] { return workspace.DeleteSection(1); }},
        {"sort", [&] { return workspace.SortSection(0, ColAddress, false); }},
        {"import", [&] { return workspace.Import({"/srv/x"}, {}); }},
        {"export", [&] { return workspace.Export(exported, true, false); }},
    };
    const std::vector<std::pair<Activity, std::function<void()>>> activities = {
        {Activity::Scanning, [&] { ASSERT_TRUE(workspace.ScanAll().Ok); }},
        {Activity::Adding,
         [&] { ASSERT_TRUE(workspace.AddWatch(PageWatch(server.Url("/slow"))).Ok); }},
        {Activity::Importing, [&] { ASSERT_TRUE(workspace.Import({server.Url("/slow")}, {}).Ok); }},
    };
    for (const auto& [activity, start] : activities) {
        SCOPED_TRACE(static_cast<int>(activity));
        server.SetBody("/slow", "slow", 400);
        // The rows and sections as they stand before the busy time; an import appends to them.
        const std::vector<std::string> before = Addresses(0);
        const int sections = workspace.Model().TabCount();
        start();
        ASSERT_EQ(workspace.CurrentActivity(), activity);
        for (const auto& [name, operation] : operations) {
            const Result result = operation();
            EXPECT_FALSE(result.Ok) << name;
            EXPECT_TRUE(result.RefusedWhileBusy) << name;
        }
        EXPECT_EQ(Addresses(0), before);
        EXPECT_EQ(workspace.Model().TabCount(), sections);
        EXPECT_FALSE(std::filesystem::exists(exported));
        // A second scan is refused as one, with its message; an add or an import is just busy.
        for (const Result& scan : {workspace.ScanAll(), workspace.ScanDue()}) {
            EXPECT_EQ(scan.RefusedWhileBusy, activity != Activity::Scanning);
            EXPECT_EQ(scan.Error,
                      activity == Activity::Scanning ? Scanner::AlreadyRunningMessage : "");
        }
        // Clearing marks and renaming reshape nothing.
        workspace.ClearAll();
        workspace.RenameSection(1, "Renamed");
        EXPECT_EQ(workspace.Model().Tab(1).Name, "Renamed");
        ASSERT_TRUE(WaitUntilIdle());
        EXPECT_EQ(workspace.CurrentActivity(), Activity::Idle);
    }
}

// The list's activity, as the views hear of it, and the data file's lock during a scan: held from
// its start, free again before the scan's end is told.
TEST_F(WorkspaceTest, AScanHoldsTheListsLockUntilItsEndIsTold) {
    Add("/a", "first");
    const std::string list = dir.File("list.zelmox");
    ASSERT_TRUE(workspace.Save(list).Ok);
    server.SetBody("/a", "second", 300);
    QSignalSpy activity(&workspace, &Workspace::ActivityChanged);
    QSignalSpy changes(&workspace, &Workspace::ChangeFound);
    bool lockedAtTheEnd = true;
    QObject::connect(&workspace, &Workspace::ScanFinished, &workspace, [&] {
        DataFileLock other;
        lockedAtTheEnd = !other.Acquire(list, std::chrono::milliseconds(0));
    });

    ASSERT_TRUE(workspace.ScanAll().Ok);
    DataFileLock other;
    EXPECT_FALSE(other.Acquire(list, std::chrono::milliseconds(0))) << "another program waits";
    ASSERT_TRUE(WaitUntilIdle());

    EXPECT_FALSE(lockedAtTheEnd);
    EXPECT_EQ(activity.count(), 2);
    EXPECT_EQ(activity.at(1).at(0).value<Activity>(), Activity::Idle);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(workspace.TotalChanges(), 1);

    // Held by another program, the list is neither scanned nor saved.
    ASSERT_TRUE(other.Acquire(list, std::chrono::milliseconds(0)));
    const Result scan = workspace.ScanAll();
    EXPECT_FALSE(scan.Ok);
    EXPECT_NE(scan.Error.find("is in use"), std::string::npos) << scan.Error;
    EXPECT_FALSE(workspace.IsBusy());
    EXPECT_FALSE(workspace.Save(list).Ok);
}

// A command-line run holds the list's lock from reading it to saving it; its own scan and save
// are covered by that lock, and another program's are not.
TEST_F(WorkspaceTest, ALockHeldForACommandCoversItsScanAndSave) {
    Add("/a");
    const std::string list = dir.File("list.zelmox");
    ASSERT_TRUE(workspace.Save(list).Ok);

    Workspace command(Paths(), {&clock});
    ASSERT_TRUE(command.HoldLock(list, std::chrono::milliseconds(0)).Ok);
    ASSERT_TRUE(command.Open(list).Ok);
    ASSERT_TRUE(command.ScanAll().Ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !command.IsBusy(); }, 10000));
    EXPECT_TRUE(command.Save(list).Ok);

    EXPECT_FALSE(workspace.ScanAll().Ok) << "the command still holds the list";
    const Result held = Workspace(Paths(), {&clock}).HoldLock(list, std::chrono::milliseconds(50));
    EXPECT_FALSE(held.Ok);
    EXPECT_FALSE(held.Error.empty());
}

TEST_F(WorkspaceTest, AnAddedWatchComesAfterItsFirstFetchOrNotAtAll) {
    // A manual watch is appended at once, with nothing fetched.
    QSignalSpy appended(&workspace, &Workspace::RowAppended);
    ASSERT_TRUE(workspace.AddWatch(PageWatch("/srv/manual", 1)).Ok);
    EXPECT_FALSE(workspace.IsBusy());
    EXPECT_EQ(appended.count(), 1);
    const WatchRow& manual = workspace.Model().Tab(0).Row(1);
    EXPECT_EQ(manual.Object.Watch.LastScan, "n/a");
    EXPECT_EQ(manual.Cells[ColSortKey], StatusSortKey::Cleared);

    // A page is fetched first; its copies are written and the row shows it.
    server.SetBody("/page", "<title>T</title>", 200);
    QSignalSpy finished(&workspace, &Workspace::AddFinished);
    ASSERT_TRUE(workspace.AddWatch(PageWatch(server.Url("/page"))).Ok);
    EXPECT_EQ(workspace.CurrentActivity(), Activity::Adding);
    ASSERT_TRUE(finished.wait(10000));
    const auto outcome = finished.at(0).at(0).value<AddOutcome>();
    EXPECT_TRUE(outcome.Added);
    EXPECT_EQ(outcome.Tab, 0);
    EXPECT_EQ(outcome.Row, 2);
    EXPECT_TRUE(outcome.SnapshotsSaved);
    const TWatch& added = workspace.Model().Tab(0).Row(2).Object.Watch;
    EXPECT_EQ(added.OriginalSize, 16);
    EXPECT_TRUE(std::filesystem::exists(
        SnapshotFileName(workspace.SnapshotFolder(), added, SuffixOriginal)));
    EXPECT_FALSE(workspace.IsBusy());

    // A page that cannot be fetched adds nothing and says why.
    finished.clear();
    ASSERT_TRUE(workspace.AddWatch(PageWatch(server.Url("/missing"))).Ok);
    ASSERT_TRUE(finished.wait(10000));
    const auto failed = finished.at(0).at(0).value<AddOutcome>();
    EXPECT_FALSE(failed.Added);
    EXPECT_EQ(failed.FailureReason, "HTTP 404 Not Found");
    EXPECT_EQ(workspace.Model().Tab(0).RowCount(), 3);
}

// The grids learn of a deleted row while it still holds its watch; the only row of a section
// stays as its empty placeholder and is only changed.
TEST_F(WorkspaceTest, DeletionsAreToldBeforeAndAfterAndTheLastRowStays) {
    ASSERT_TRUE(workspace.AddWatch(PageWatch("/srv/one", 1)).Ok);
    ASSERT_TRUE(workspace.AddWatch(PageWatch("/srv/two", 1)).Ok);
    std::vector<std::string> told;
    QObject::connect(
        &workspace, &Workspace::RowAboutToBeDeleted, &workspace, [&](int tab, int row) {
            told.push_back("before " + workspace.Model().Tab(tab).Row(row).Cells[ColAddress]);
        });
    QObject::connect(&workspace, &Workspace::RowDeleted, &workspace,
                     [&](int tab) { told.push_back("after " + Addresses(tab).front()); });
    QSignalSpy changed(&workspace, &Workspace::RowChanged);

    ASSERT_TRUE(workspace.DeleteWatch(0, 1).Ok);
    ASSERT_TRUE(workspace.DeleteWatch(0, 1).Ok);

    EXPECT_EQ(told, (std::vector<std::string>{"before /srv/one", "after /srv/two"}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(workspace.Model().Tab(0).IsEmpty());
}

// A deleted row leaves its copies (its three files and its history); forgetting them, as remove
// does after its save, deletes them, but never while a watch of the list holds copies by the name.
TEST_F(WorkspaceTest, CopiesGoOnlyWhenForgottenAndNotShared) {
    const std::string list = dir.File("list.zelmox");
    const struct {
        const char* Name;
        bool Shared;
        bool Forget;
        bool Gone;
    } cases[] = {
        {"deleted and saved", false, false, false},
        {"forgotten", false, true, true},
        {"forgotten while another watch shares them", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(workspace.Close().Ok);
        Add("/kept", "first version");
        ASSERT_TRUE(workspace.Save(list).Ok);
        const TWatch watch = workspace.Model().Tab(0).Row(1).Object.Watch;
        SnapshotStore& store = workspace.Snapshots();
        ASSERT_FALSE(store.Versions(watch).empty());
        if (c.Shared) {
            workspace.AppendWatchRow(0, workspace.Model().Tab(0).Row(1).Object, "0");
        }
        ASSERT_TRUE(workspace.DeleteWatch(0, 1).Ok);
        ASSERT_TRUE(workspace.Save(list).Ok);
        if (c.Forget) {
            EXPECT_TRUE(workspace.ForgetCopies(watch).Ok);
        }
        for (const std::string_view suffix : {SuffixOriginal, SuffixBefore, SuffixAfter}) {
            EXPECT_EQ(std::filesystem::exists(store.FileName(watch, suffix)), !c.Gone) << suffix;
        }
        EXPECT_EQ(store.Versions(watch).empty(), c.Gone);
    }
}

TEST_F(WorkspaceTest, SectionsStopAtTheLimitWithItsMessage) {
    for (int tab = 1; tab < SectionModel::MaxSections; ++tab) {
        ASSERT_TRUE(workspace.AddSection("S" + std::to_string(tab)).Ok);
    }
    QSignalSpy added(&workspace, &Workspace::SectionAdded);
    const Result refused = workspace.AddSection("one too many");
    EXPECT_FALSE(refused.Ok);
    EXPECT_FALSE(refused.RefusedWhileBusy);
    EXPECT_EQ(refused.Error, "Sorry, a maximum of 20 sections is allowed!");
    EXPECT_EQ(workspace.Model().TabCount(), SectionModel::MaxSections);
    EXPECT_EQ(added.count(), 0);
    EXPECT_TRUE(workspace.DeleteSection(0).Ok) << "the first section is never deleted";
    EXPECT_EQ(workspace.Model().TabCount(), SectionModel::MaxSections);
}

// A save notes the file as written; a change by another program since is seen, a save by this
// workspace is not.
TEST_F(WorkspaceTest, AListChangedOnDiskIsTold) {
    ASSERT_TRUE(workspace.AddWatch(PageWatch("/srv/one", 1)).Ok);
    const std::string list = dir.File("list.zelmox");
    ASSERT_TRUE(workspace.Save(list).Ok);
    EXPECT_FALSE(workspace.ChangedOnDisk(list));

    Workspace other(Paths(), {&clock});
    ASSERT_TRUE(other.Open(list).Ok);
    ASSERT_TRUE(other.AddWatch(PageWatch("/srv/two", 1)).Ok);
    ASSERT_TRUE(other.Save(list).Ok);

    EXPECT_TRUE(workspace.ChangedOnDisk(list));
    ASSERT_TRUE(workspace.Open(list).Ok);
    EXPECT_FALSE(workspace.ChangedOnDisk(list));
    EXPECT_EQ(Addresses(0), (std::vector<std::string>{"/srv/one", "/srv/two"}));
}

// A list is read aside: meanwhile the event loop turns, the list shown stays whole and nothing may
// reshape it; then the read list takes its place at once. A file that is no list leaves it.
TEST_F(WorkspaceTest, AListIsReadAsideWhileTheShownOneStays) {
    SectionModel large;
    for (int row = 0; row < 20'000; ++row) {
        TWatchObject object;
        object.Watch = PageWatch("/srv/" + std::to_string(row), 1);
        large.Tab(0).AddWatchRow(std::move(object), "0");
    }
    const std::string list = dir.File("large.zelmox");
    ASSERT_TRUE(SaveData(large, list).Ok);
    const std::string fifo = dir.File("fifo.zelmox");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(workspace.AddWatch(PageWatch("/srv/shown", 1)).Ok);

    struct Seen {
        Activity activity;
        int shown;
        bool refused;
    };
    // Opened or merged, the list is read aside: the shown one stays until the read one replaces
    // it, and nothing else may start meanwhile.
    const auto readWhileWatching = [this](const std::function<DataFileResult()>& read, int before,
                                          int after) {
        std::vector<Seen> seen;
        QTimer meanwhile;
        QObject::connect(&meanwhile, &QTimer::timeout, [this, &seen] {
            seen.push_back({workspace.CurrentActivity(), workspace.Model().WatchCount(),
                            workspace.AddWatch(PageWatch("/srv/late", 1)).RefusedWhileBusy});
        });
        meanwhile.start(0);
        const DataFileResult result = read();
        meanwhile.stop();

        ASSERT_TRUE(result.Ok) << result.Error;
        ASSERT_FALSE(seen.empty()) << "the event loop stood still during the read";
        EXPECT_EQ(seen.front().shown, before);
        for (const Seen& each : seen) {
            EXPECT_EQ(each.activity, Activity::Reading);
            EXPECT_TRUE(each.shown == before || each.shown == after) << each.shown << " shown";
            EXPECT_TRUE(each.refused);
        }
        EXPECT_EQ(workspace.Model().WatchCount(), after);
        EXPECT_FALSE(workspace.IsBusy());
    };
    readWhileWatching([&] { return workspace.Merge(list); }, 1, 20'001);
    readWhileWatching([&] { return workspace.Open(list); }, 20'001, 20'000);
    EXPECT_FALSE(workspace.ChangedOnDisk(list));

    const DataFileResult refused = workspace.Open(fifo);
    EXPECT_FALSE(refused.Opened);
    EXPECT_NE(refused.Error.find("not a regular file"), std::string::npos) << refused.Error;
    EXPECT_EQ(workspace.Model().WatchCount(), 20'000);
    EXPECT_FALSE(workspace.IsBusy());
}

// A list read again (after zelmox-cli scanned it, or File > Open) counts what a scan would: a
// failed row is no change, and a section holding changes shows its mark.
TEST_F(WorkspaceTest, AListReadAgainCountsChangesAndMarksTheirSections) {
    const std::string list = dir.File("marks.zelmox");
    {
        std::ofstream(list) << "$Changed\n{\nAddress=http://a/\nChanged=2\n}\n"
                               "{\nAddress=http://b/\nChanged=999\n}\n"
                               "$Failed\n{\nAddress=http://c/\nChanged=999\n}\n"
                               "$Quiet\n{\nAddress=http://d/\nChanged=0\n}\n";
    }
    ASSERT_TRUE(workspace.Open(list).Ok);
    const SectionModel& model = workspace.Model();
    ASSERT_EQ(model.TabCount(), 3);
    EXPECT_EQ(model.HighlightedCount(), 1);
    EXPECT_TRUE(model.Tab(0).ChangeMark);
    EXPECT_FALSE(model.Tab(1).ChangeMark);
    EXPECT_FALSE(model.Tab(2).ChangeMark);
}

} // namespace
} // namespace zelmox::test
