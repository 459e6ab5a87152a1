#pragma once

#include "core/list/SectionModel.h"

#include <optional>
#include <string>
#include <vector>

namespace zelmox {

// Where a watch named on the command line is in the list.
struct WatchPlace {
    int Tab = 0;
    int Row = 0;
};

// The watches of the list in the order `zelmox-cli list` prints them, line 1 first: every
// section in tab order, its rows in order, placeholder rows left out.
std::vector<WatchPlace> NumberedWatches(const SectionModel& model);

// A watch named as the command line names it: "#N", the Nth line of `zelmox-cli list` (counted
// from 1, over all sections), or its address. An address held by more than one watch names none:
// the message asks for its number instead. Nothing, with a message in error, when none matches.
std::optional<WatchPlace> FindWatch(const SectionModel& model, const std::string& name,
                                    std::string& error);

} // namespace zelmox
