#pragma once

// zelmox-cli run as a separate process with its own home, settings and data folders, against the
// local test server.
#include "EngineTestSupport.h"
#include "core/list/DataFile.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace zelmox::test {

struct CliResult {
    bool Finished = false;
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Started());
        for (const char* sub : {"home", "config", "share", "data"}) {
            std::filesystem::create_directory(root.File(sub));
        }
    }

    // Starts the tool with its own home, settings and data folders, never the user's; `process`
    // may come prepared (its standard output on a terminal, say).
    std::unique_ptr<QProcess> Start(const std::vector<std::string>& arguments,
                                    std::unique_ptr<QProcess> process = nullptr) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", Q(root.File("home")));
        environment.insert("XDG_CONFIG_HOME", Q(root.File("config")));
        environment.insert("XDG_DATA_HOME", Q(root.File("share")));
        for (const char* proxy : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                  "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
            environment.remove(proxy);
        }
        for (const auto& [name, value] : extraEnvironment) {
            environment.insert(Q(name), Q(value));
        }
        QStringList list;
        for (const std::string& argument : arguments) {
            list << Q(argument);
        }
        if (process == nullptr) {
            process = std::make_unique<QProcess>();
        }
        process->setProcessEnvironment(environment);
        process->start(ZELMOX_CLI_PATH, list);
        return process;
    }

    static CliResult Finish(QProcess& process) {
        CliResult result;
        // A process waited for already has ended, unless it never started.
        result.Finished = process.state() == QProcess::NotRunning
                              ? process.error() != QProcess::FailedToStart
                              : process.waitForStarted(10000) && process.waitForFinished(60000);
        if (!result.Finished) {
            process.kill();
            process.waitForFinished(5000);
        }
        result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.Out = process.readAllStandardOutput().toStdString();
        result.Err = process.readAllStandardError().toStdString();
        return result;
    }

    CliResult Run(const std::vector<std::string>& arguments) { return Finish(*Start(arguments)); }

    // A data file of these sections, each a name and its watches; the snapshots of every watch
    // are written to the data folder as adding writes them.
    void WriteList(const std::string& path,
                   const std::vector<std::pair<std::string, std::vector<TWatchObject>>>& sections) {
        SectionModel model;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            Section& section = i == 0 ? model.Tab(0) : *model.AddSection(sections[i].first);
            section.Name = sections[i].first;
            for (const TWatchObject& object : sections[i].second) {
                WriteInitialSnapshots(dataDir, object.Watch, "as added");
                AddRow(section, object);
            }
        }
        ASSERT_TRUE(SaveData(model, path).Ok);
    }

    TWatchObject Page(const std::string& path, const std::string& added) {
        return AddedWatch(server.Url(path), ScanEntireFile, added);
    }

    // Set for the tool besides its own folders.
    std::map<std::string, std::string> extraEnvironment;
    PageServer server;
    TempDir root;
    std::string dataDir = root.Folder() + "data/";
    std::string file = root.File("list.zelmox");
};

} // namespace zelmox::test
