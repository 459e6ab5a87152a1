#include "render/RenderEngine.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QWebEngineProfile>
#include <unistd.h>

namespace zelmox {

namespace {

constexpr const char* QuietEngineFlags[] = {
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-domain-reliability",
    "--no-pings",
    "--disable-background-timer-throttling",
    "--log-level=3",
};

void AddEngineFlag(const char* flag) {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.split(' ').contains(QByteArray(flag))) {
        return;
    }
    if (!flags.isEmpty()) {
        flags += ' ';
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + flag);
}

void PrepareOffscreen() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        qputenv("QT_QUICK_BACKEND", "software");
    }
    AddEngineFlag("--disable-gpu");
}

} // namespace

bool HasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void PrepareRenderEngine() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform == "offscreen" || (platform.isEmpty() && !HasDisplay())) {
        PrepareOffscreen();
    }
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    for (const char* flag : QuietEngineFlags) {
        AddEngineFlag(flag);
    }
    // The engine reports its graphics set-up at every start, on a display or off-screen; on a
    // terminal or in a cron mail it is noise. QT_LOGGING_RULES still turns it on.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void StartRenderEngine() {
    // The engine starts with its first profile and stays for the life of the process.
    const QWebEngineProfile profile;
}

std::unique_ptr<QGuiApplication> MakeRenderApplication(int& argc, char** argv) {
    PrepareRenderEngine();
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace zelmox
