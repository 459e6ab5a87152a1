/*
 * Runs the login command: once a display is confirmed, it builds a widget application, loads the
 * workspace's settings and opens the sign-in window, turning its result into an exit status.
 */
#include "app/LoginCommand.h"

#include "core/base/LineText.h"
#include "render/RenderEngine.h"
#include "scan/ConnectionSettings.h"
#include "ui/viewers/TfrmSignIn.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <ostream>

namespace zelmox {

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

} // namespace

int RunLogin(const CliArguments& arguments, const SettingsPaths& paths, int& argc, char** argv,
             std::ostream& err) {
    // Without a display the toolkit would end the program, and off-screen nobody could sign in.
    if (!HasDisplay()) {
        err << "zelmox-cli: login opens a window and needs a display (DISPLAY or "
               "WAYLAND_DISPLAY)\n";
        return ExitUsage;
    }
    PrepareRenderEngine();
    const QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelmox"));
    QApplication::setDesktopFileName(QStringLiteral("org.zelmox.Zelmox"));
    Workspace workspace(paths);
    // Settings are loaded first because the sign-in needs the stored sessions and the connection
    // settings derived from them.
    workspace.LoadSettings();
    const Result signedIn = TfrmSignIn::SignIn(workspace.Sessions(), arguments.Session,
                                               QUrl(QString::fromStdString(arguments.Address)),
                                               ConnectionSettingsOf(workspace.Settings()), nullptr);
    if (!signedIn.Ok) {
        err << "zelmox-cli: " << EscapeControls(signedIn.Error) << '\n';
        return ExitFailure;
    }
    return ExitOk;
}

} // namespace zelmox
