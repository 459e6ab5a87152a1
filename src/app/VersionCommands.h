#pragma once

#include "app/CliArguments.h"

#include <iosfwd>
#include <optional>

namespace zelmox {

class SectionModel;
class SnapshotStore;
struct TWatch;

// history, show and diff of zelmox-cli: the kept versions of one watch of a loaded list.
class VersionCommands {
public:
    // toTerminal: show escapes what it writes, rather than let the terminal obey it.
    VersionCommands(const CliArguments& arguments, const SectionModel& model,
                    SnapshotStore& snapshots, std::ostream& out, std::ostream& err,
                    bool toTerminal);

    // The exit status: 1, with a message naming it, for a watch or version that does not exist.
    int Run();

private:
    int History(const TWatch& watch);
    int Show(const TWatch& watch);
    int Diff(const TWatch& watch);
    // The WATCH operand's watch, or nothing, reported.
    const TWatch* FindWatch() const;
    // The content of a version, or nothing, reported.
    std::optional<std::string> Content(const TWatch& watch, int number);

    const CliArguments& arguments_;
    const SectionModel& model_;
    SnapshotStore& snapshots_;
    std::ostream& out_;
    std::ostream& err_;
    bool toTerminal_;
};

} // namespace zelmox
