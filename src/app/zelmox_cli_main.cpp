#include "app/CliArguments.h"
#include "app/CliRunner.h"

#include <QCoreApplication>
#include <iostream>

int main(int argc, char* argv[]) {
    const QCoreApplication application(argc, argv);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const auto parsed = zelmox::ParseCliArguments(arguments, error);
    if (!parsed) {
        std::cerr << "zelmox-cli: " << error << "\n\n" << zelmox::CliUsage;
        return 2;
    }
    return zelmox::CliRunner(*parsed, zelmox::DefaultSettingsPaths(), std::cout, std::cerr).Run();
}
