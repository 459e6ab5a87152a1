#include "app/CliRunner.h"

#include "app/ScanDifferences.h"
#include "core/AddressList.h"
#include "core/LineText.h"

#include <QCoreApplication>
#include <filesystem>
#include <ostream>

namespace zelmox {

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;

} // namespace

CliRunner::CliRunner(const CliArguments& arguments, const SettingsPaths& paths, std::ostream& out,
                     std::ostream& err, ContentSource* rendering)
    : arguments_(arguments), out_(out), err_(err),
      workspace_(paths, WorkspacePorts{.Rendering = rendering}) {
    workspace_.LoadSettings();
    if (!arguments_.DataDir.empty()) {
        workspace_.Settings().CCF = arguments_.DataDir;
    }
}

int CliRunner::Run() {
    switch (arguments_.Command) {
    case CliCommand::Scan:
        return Scan();
    case CliCommand::Import:
        return Import();
    case CliCommand::Export:
        return Export();
    case CliCommand::List:
        return List();
    case CliCommand::Help:
        out_ << CliUsage;
        return ExitOk;
    }
    return ExitOk;
}

bool CliRunner::Reported(const Result& result) {
    if (!result.Ok) {
        err_ << result.Error << '\n';
    }
    return result.Ok;
}

bool CliRunner::Load() {
    const DataFileResult result = workspace_.Open(arguments_.File);
    for (int i = 0; i < result.SectionsRefused; ++i) {
        err_ << SectionModel::MaxSectionsMessage << '\n';
    }
    return Reported(result);
}

bool CliRunner::Save() {
    return Reported(workspace_.Save(arguments_.File));
}

bool CliRunner::Lock() {
    return Reported(
        workspace_.HoldLock(arguments_.File, std::chrono::seconds(arguments_.LockWaitSeconds)));
}

void CliRunner::ReportSnapshotFailures(int watches) {
    if (watches > 0) {
        err_ << "Snapshot files of " << watches << " watches could not be written in \""
             << workspace_.SnapshotFolder() << "\"\n";
    }
}

int CliRunner::Scan() {
    if (!Lock() || !Load()) {
        return ExitFailure;
    }
    const ScanDifferences differences(workspace_.Model());
    ScanLimits limits;
    limits.MaxInFlight = arguments_.Jobs;
    limits.MaxPerHost = std::min(arguments_.Jobs, arguments_.PerHost);
    workspace_.SetScanLimits(limits);
    workspace_.SetScanKeepsSnapshots(!arguments_.NoSave);
    QObject::connect(&workspace_, &Workspace::ScanFinished, QCoreApplication::instance(),
                     &QCoreApplication::quit);
    if (!Reported(workspace_.ScanAll())) {
        return ExitFailure;
    }
    QCoreApplication::exec();

    for (const std::string& line : workspace_.Log().Lines()) {
        out_ << line << '\n';
    }
    if (arguments_.Diff) {
        out_ << differences.Differences(workspace_.Model(), workspace_.SnapshotFolder());
    }
    out_.flush();
    const bool saved = arguments_.NoSave || Save();
    err_ << workspace_.Model().WatchCount() << " watches, " << workspace_.TotalChanges()
         << " changed, " << workspace_.FailedFetches() << " failed\n";
    ReportSnapshotFailures(workspace_.SnapshotFailures());
    return saved && workspace_.SnapshotFailures() == 0 ? ExitOk : ExitFailure;
}

int CliRunner::Import() {
    // A list that is refused leaves no file behind, not even the lock file.
    std::vector<std::string> lines;
    if (!Reported(ReadImportList(arguments_.Second, lines))) {
        return ExitFailure;
    }
    if (!Lock()) {
        return ExitFailure;
    }
    std::error_code ignored;
    if (std::filesystem::exists(arguments_.File, ignored) && !Load()) {
        return ExitFailure;
    }
    if (!Reported(workspace_.CreateSnapshotFolder())) {
        return ExitFailure;
    }
    int added = 0;
    QObject::connect(&workspace_, &Workspace::ImportFinished, QCoreApplication::instance(),
                     [&added](int count) {
                         added = count;
                         QCoreApplication::quit();
                     });
    const TSettings& settings = workspace_.Settings();
    workspace_.Import(
        lines, {arguments_.ScanType, settings.AutoDescription, settings.AutoDescriptionType});
    QCoreApplication::exec();
    if (!Save()) {
        return ExitFailure;
    }
    err_ << added << " watches imported\n";
    ReportSnapshotFailures(workspace_.ImportSnapshotFailures());
    return workspace_.ImportSnapshotFailures() == 0 ? ExitOk : ExitFailure;
}

int CliRunner::Export() {
    if (!Load()) {
        return ExitFailure;
    }
    return Reported(workspace_.Export(arguments_.Second, !arguments_.NamesOnly, arguments_.Append))
               ? ExitOk
               : ExitFailure;
}

int CliRunner::List() {
    if (!Load()) {
        return ExitFailure;
    }
    const SectionModel& model = workspace_.Model();
    for (int tab = 0; tab < model.TabCount(); ++tab) {
        const Section& section = model.Tab(tab);
        for (int row = 1; row < section.RowCount(); ++row) {
            const WatchRow& watchRow = section.Row(row);
            if (!watchRow.HoldsWatch()) {
                continue;
            }
            // A field may hold anything a page or a hand-edited list put there: the terminal shows
            // it rather than obeying it, and a tab or a line end in it keeps to its column.
            const auto& cells = watchRow.Cells;
            out_ << EscapeControls(section.Name);
            for (const int column :
                 {ColSortKey, ColAddress, ColDescription, ColLastCheck, ColLastChange}) {
                out_ << '\t' << EscapeControls(cells[static_cast<std::size_t>(column)]);
            }
            out_ << '\n';
        }
    }
    return ExitOk;
}

} // namespace zelmox
