#include "app/CliArguments.h"
#include "app/CliRunner.h"
#include "app/LoginCommand.h"
#include "core/list/Address.h"
#include "core/list/DataFile.h"
#include "render/RenderEngine.h"
#include "render/RenderedPages.h"

#include <QCoreApplication>
#include <iostream>
#include <memory>

namespace {

// Whether the list holds a web watch that runs its page's scripts. A list that cannot be read
// holds none here; the command reports it.
bool ListRunsScripts(const std::string& file) {
    zelmox::SectionModel model;
    zelmox::LoadData(model, file);
    for (int tab = 0; tab < model.TabCount(); ++tab) {
        const zelmox::Section& section = model.Tab(tab);
        for (int row = 1; row < section.RowCount(); ++row) {
            const zelmox::TWatch& watch = section.Row(row).Object.Watch;
            if (watch.Render != 0 && zelmox::IsWebAddress(watch.Address)) {
                return true;
            }
        }
    }
    return false;
}

// A command that will meet a page whose scripts run gets the browser engine, drawn off-screen
// whatever display there is (the engine itself starts at the first such page). Others stay
// without a graphical application at all, as cron and scripts expect of a terminal tool.
bool MayRenderPages(const zelmox::CliArguments& arguments) {
    switch (arguments.Command) {
    case zelmox::CliCommand::Scan:
        return ListRunsScripts(arguments.File);
    case zelmox::CliCommand::Import:
    case zelmox::CliCommand::Add:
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
        std::cerr << "zelmox-cli: " << error << '\n' << zelmox::CliHelpHint;
        return 2;
    }
    if (parsed->Command == zelmox::CliCommand::Login) {
        qInstallMessageHandler(KeepQtRemarksOut);
        return zelmox::RunLogin(*parsed, zelmox::DefaultSettingsPaths(), argc, argv, std::cerr);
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
    const zelmox::SettingsPaths paths = zelmox::DefaultSettingsPaths();
    zelmox::RenderedPages pages(zelmox::SessionFolders(paths.SessionsFolder));
    return zelmox::CliRunner(*parsed, paths, std::cout, std::cerr, &pages).Run();
}
