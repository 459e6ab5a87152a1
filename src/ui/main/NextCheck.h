#pragma once

#include "core/list/Watch.h"

#include <QString>
#include <string>

namespace zelmox {

class Workspace;

// When a watch is next checked, as the list writes its time stamps; a manual watch never is.
std::string NextCheckStamp(const Workspace& workspace, const TWatch& watch);
// The same for the tooltip of the watch's "Last Check" cell.
QString NextCheckTip(const Workspace& workspace, const TWatch& watch);

} // namespace zelmox
