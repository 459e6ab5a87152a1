#pragma once

#include "app/CliArguments.h"
#include "settings/SettingsPaths.h"
#include "workspace/Workspace.h"

#include <iosfwd>

namespace zelmox {

// Carries out one zelmox-cli command on a workspace, as the window does, and gives its exit
// status. Runs the event loop of the QCoreApplication that must exist while a scan or an import
// is under way. The settings file is read, never written.
class CliRunner {
public:
    // rendering: where the pages of watches that run their scripts come from (none: fetched as
    // other pages are).
    CliRunner(const CliArguments& arguments, const SettingsPaths& paths, std::ostream& out,
              std::ostream& err, ContentSource* rendering = nullptr);

    int Run();

private:
    int Scan();
    int Import();
    int Export();
    int List();
    int Add();
    int Text();
    int Learn();
    int Set();
    int Remove();
    // Locks and loads FILE and finds WATCH in it; false, reported, when one failed.
    bool LockLoadAndFind(int& tab, int& row);
    // The watch with the options given to set in place of what it had.
    TWatch ChangedWatch(TWatch watch) const;
    // history, show and diff.
    int Versions();

    // Loads FILE, reporting on standard error; false when it could not be read.
    bool Load();
    bool Save();
    // Takes the lock on FILE for the whole command, waiting as long as --lock-wait allows;
    // false, reported, when another program kept it.
    bool Lock();
    // For the commands that add watches: the lock, FILE when it exists (a missing one is created
    // when saved), its last section shown and the snapshot folder, made when missing; false,
    // reported, when one failed.
    bool LockAndLoadForAdding();
    // False, reported, when a result is a failure.
    bool Reported(const Result& result);
    // The line on standard error for watches whose snapshot files could not be written.
    void ReportSnapshotFailures(int watches);
    // One line per watch whose last scan failed, "<address>: <reason>", on standard error.
    void ReportFailedWatches();
    // The watch the add command appends, from its options.
    TWatch NewWatch() const;

    const CliArguments& arguments_;
    std::ostream& out_;
    std::ostream& err_;
    Workspace workspace_;
};

} // namespace zelmox
