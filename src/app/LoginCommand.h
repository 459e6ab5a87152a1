#pragma once

#include "app/CliArguments.h"
#include "settings/SettingsPaths.h"

#include <iosfwd>

namespace zelmox {

// zelmox-cli login: the sign-in window on ADDRESS in the session SESSION, as the add/edit dialog's
// "Sign in..." opens it, for users of the timer who never open the main window. It needs a
// display; the only command of the tool with widgets, it makes its own application object.
// Gives the exit status: 0 once the user is done, 1 when the session or the proxy is refused,
// 2 without a display.
int RunLogin(const CliArguments& arguments, const SettingsPaths& paths, int& argc, char** argv,
             std::ostream& err);

} // namespace zelmox
