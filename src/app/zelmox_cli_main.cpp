#include "app/CliArguments.h"
#include "app/CliRunner.h"
#include "render/RenderEngine.h"
#include "render/RenderedPages.h"

#include <QCoreApplication>
#include <iostream>
#include <memory>

namespace {

// Commands that fetch pages may meet a watch that runs its scripts, and text and learn run them
// when asked: they get the browser engine, drawn off-screen whatever display there is (the engine
// itself starts at the first such page).
bool MayRenderPages(const zelmox::CliArguments& arguments) {
    switch (arguments.Command) {
    case zelmox::CliCommand::Scan:
    case zelmox::CliCommand::Import:
    case zelmox::CliCommand::Add:
        return true;
    case zelmox::CliCommand::Text:
    case zelmox::CliCommand::Learn:
        return arguments.Render;
    default:
        return false;
    }
}

// Standard error is for the command's own lines, which scripts read: Qt's remarks about its
// surroundings (no runtime folder under cron, say) stay out of it unless asked for.
void KeepQtRemarksOut(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg ||
        !qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) {
        std::cerr << qFormatLogMessage(type, context, message).toStdString() << '\n';
    }
}

} // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const auto parsed = zelmox::ParseCliArguments(arguments, error);
    if (!parsed) {
        std::cerr << "zelmox-cli: " << error << "\n\n" << zelmox::CliUsage;
        return 2;
    }
    if (!MayRenderPages(*parsed)) {
        const QCoreApplication application(argc, argv);
        return zelmox::CliRunner(*parsed, zelmox::DefaultSettingsPaths(), std::cout, std::cerr)
            .Run();
    }
    qInstallMessageHandler(KeepQtRemarksOut);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const std::unique_ptr<QGuiApplication> application = zelmox::MakeRenderApplication(argc, argv);
    zelmox::RenderedPages pages;
    return zelmox::CliRunner(*parsed, zelmox::DefaultSettingsPaths(), std::cout, std::cerr, &pages)
        .Run();
}
