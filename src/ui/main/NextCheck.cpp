/*
 * Formats a watch's next due time from the workspace, as a stamp or as a "Next check" tooltip.
 */
#include "ui/main/NextCheck.h"

#include "workspace/Workspace.h"

namespace zelmox {

std::string NextCheckStamp(const Workspace& workspace, const TWatch& watch) {
    const std::optional<LocalTime> due = workspace.NextDue(watch);
    // No due time gives the fixed manual-mode text instead of a stamp.
    return due ? FormatTimeStamp(*due) : "never (manual scan mode)";
}

QString NextCheckTip(const Workspace& workspace, const TWatch& watch) {
    return QStringLiteral("Next check: ") +
           QString::fromStdString(NextCheckStamp(workspace, watch));
}

} // namespace zelmox
