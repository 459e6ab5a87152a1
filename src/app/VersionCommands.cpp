/*
 * Implements history, show and diff on one watch: Run reports any problem with the stored history,
 * finds the watch named by the WATCH operand, then dispatches on the command. Show and Diff read
 * versions through Content, which reports a missing one on standard error, and take the count of
 * kept versions as the newest version's number.
 */
#include "app/VersionCommands.h"

#include "app/ScanDifferences.h"
#include "app/WatchLookup.h"
#include "core/base/LineText.h"
#include "core/list/SectionModel.h"
#include "core/snapshots/SnapshotStore.h"

#include <ostream>

namespace zelmox {

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr std::size_t ShownDigestDigits = 8;

// Each line escaped on its own, so that a page on a terminal keeps its lines.
std::string EscapedLines(const std::string& content) {
    std::string shown;
    std::size_t start = 0;
    // The loop also runs when start equals the size, so a trailing line break is kept: "a\nb\n"
    // comes out as "a\nb\n", and empty content as nothing.
    while (start <= content.size()) {
        const std::size_t end = content.find('\n', start);
        const std::size_t stop = end == std::string::npos ? content.size() : end;
        shown += EscapeControls(std::string_view(content).substr(start, stop - start));
        if (end == std::string::npos) {
            break;
        }
        shown += '\n';
        start = end + 1;
    }
    return shown;
}

std::string VersionName(int number) {
    return "version " + std::to_string(number);
}

} // namespace

VersionCommands::VersionCommands(const CliArguments& arguments, const SectionModel& model,
                                 SnapshotStore& snapshots, std::ostream& out, std::ostream& err,
                                 bool toTerminal)
    : arguments_(arguments), model_(model), snapshots_(snapshots), out_(out), err_(err),
      toTerminal_(toTerminal) {}

int VersionCommands::Run() {
    // The problem is only reported; the command still goes on with whatever versions can be read.
    if (const std::string problem = snapshots_.HistoryProblem(); !problem.empty()) {
        err_ << EscapeControls(problem) << '\n';
    }
    const TWatch* watch = FindWatch();
    if (watch == nullptr) {
        return ExitFailure;
    }
    switch (arguments_.Command) {
    case CliCommand::Show:
        return Show(*watch);
    case CliCommand::Diff:
        return Diff(*watch);
    // Any other command reaching here is treated as history.
    default:
        return History(*watch);
    }
}

const TWatch* VersionCommands::FindWatch() const {
    std::string error;
    const std::optional<WatchPlace> place = zelmox::FindWatch(model_, arguments_.Watch, error);
    if (!place) {
        err_ << error << '\n';
        return nullptr;
    }
    return &model_.Tab(place->Tab).Row(place->Row).Object.Watch;
}

std::optional<std::string> VersionCommands::Content(const TWatch& watch, int number) {
    std::optional<std::string> content = snapshots_.Read(watch, number);
    // A number below 1 comes from counting back past the oldest version, as in diff when only one
    // is kept (from becomes 0), so the message speaks of too few versions.
    if (!content && number < 1) {
        err_ << "Not enough versions of " << EscapeControls(watch.Address) << " are kept\n";
    } else if (!content) {
        err_ << "No version " << number << " of " << EscapeControls(watch.Address) << '\n';
    }
    return content;
}

int VersionCommands::History(const TWatch& watch) {
    for (const StoredVersion& version : snapshots_.Versions(watch)) {
        // One line per version: number, time taken, size and the first eight characters of its
        // digest, separated by tabs.
        out_ << version.Number << '\t' << version.Taken << '\t' << version.Size << '\t'
             << version.Digest.substr(0, ShownDigestDigits) << '\n';
    }
    return ExitOk;
}

int VersionCommands::Show(const TWatch& watch) {
    const int latest = static_cast<int>(snapshots_.Versions(watch).size());
    const std::optional<std::string> content =
        Content(watch, arguments_.Version != 0 ? arguments_.Version : latest);
    if (!content) {
        return ExitFailure;
    }
    out_ << (toTerminal_ ? EscapedLines(*content) : *content);
    return ExitOk;
}

int VersionCommands::Diff(const TWatch& watch) {
    const int latest = static_cast<int>(snapshots_.Versions(watch).size());
    const int to = arguments_.To != 0 ? arguments_.To : latest;
    // Example: with five versions kept and no options, to is 5 and from is 4; --to 3 alone gives
    // from 2.
    const int from = arguments_.From != 0 ? arguments_.From : to - 1;
    const std::optional<std::string> before = Content(watch, from);
    // after is read only when before was found, so at most one missing version is reported.
    const std::optional<std::string> after = before ? Content(watch, to) : std::nullopt;
    if (!after) {
        return ExitFailure;
    }
    out_ << VersionDifference(watch, *before, *after, VersionName(from), VersionName(to));
    return ExitOk;
}

} // namespace zelmox
