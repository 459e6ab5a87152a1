#pragma once

#include <QString>

namespace zelmox {

// The version texts of window titles, the tray's hint, the update check and the About box.
inline constexpr const char* ProgramVersion = "v2.2";
inline constexpr const char* ProgramDate = "February 3rd 2007";

// "Zelmox v2.2 / February 3rd 2007": the main window's title with no file open.
inline QString PlainTitle() {
    return QStringLiteral("Zelmox ") + QLatin1String(ProgramVersion) + QStringLiteral(" / ") +
           QLatin1String(ProgramDate);
}

} // namespace zelmox
