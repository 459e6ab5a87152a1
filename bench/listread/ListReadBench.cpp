// How long the window's event loop goes unanswered while it opens a large list, and again while
// it reads it once more (as after a change on disk), with the time each read takes and the
// process's peak memory against the file's size. The list is of ordinary watches, as many as make
// about MIB mebibytes. Run by hand:
//   build/bench/listread/listread_bench [MiB=200]
#include "StallProbe.h"
#include "core/list/DataFile.h"
#include "settings/SettingsPaths.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

using zelmox::bench::StallProbe;

std::string Block(int number) {
    const std::string address = "http://www.example.com/news/page" + std::to_string(number);
    return "{\r\nDescription=News page number " + std::to_string(number) +
           " of the example site\r\nAddress=" + address +
           "\r\nAddressMD5=0df27c7521d2a4ce6065976e51a436cc\r\nScanType=0\r\n"
           "LastScan=2007/02/03 10:00.00\r\nLastChange=2007/02/03 09:00.00\r\n"
           "MD5=5d41402abc4b2a76b9719d911017c592\r\nBeforeSize=1234\r\nAfterSize=1240\r\n"
           "OriginalSize=1200\r\nChanged=0\r\nManual=0\r\nAdded=2007/01/01 10:00.00\r\n"
           "BeforeChange=2007/02/02 10:00.00\r\n}\r\n";
}

long long FileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return static_cast<long long>(in.tellg());
}

long long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char* argv[]) {
    const QCoreApplication application(argc, argv);
    const long long mib = argc > 1 ? std::atoll(argv[1]) : 200;
    const QTemporaryDir dir;
    const std::string list = dir.filePath(QStringLiteral("large.zelmox")).toStdString();
    {
        std::ofstream out(list, std::ios::binary);
        out << "$Default\r\n";
        for (int number = 0; out.tellp() < mib * 1024 * 1024; ++number) {
            out << Block(number);
        }
    }
    const long long before = PeakKiB();
    zelmox::SettingsPaths paths;
    paths.ConfigFile = dir.filePath(QStringLiteral("zelmox.ini")).toStdString();
    paths.DataFolder = dir.filePath(QStringLiteral("data/")).toStdString();
    paths.SavesFolder = dir.filePath(QStringLiteral("saves/")).toStdString();
    zelmox::Workspace workspace(paths, {});
    for (const char* what : {"open", "read again"}) {
        StallProbe probe;
        QElapsedTimer took;
        probe.Start();
        took.start();
        const zelmox::DataFileResult result =
            what[0] == 'o' ? workspace.Open(list) : workspace.ReadAgain();
        const qint64 ms = took.elapsed();
        probe.Stop();
        std::printf("%-10s %s, %d watches in %lld ms; longest stall %lld ms (busy %lld ms)\n", what,
                    result.Ok ? "ok" : result.Error.c_str(), workspace.Model().WatchCount(),
                    static_cast<long long>(ms), static_cast<long long>(probe.LongestMs()),
                    static_cast<long long>(probe.BusiestMs()));
    }
    const double fileMiB = static_cast<double>(FileSize(list)) / (1024.0 * 1024.0);
    std::printf("file %.1f MiB, peak growth %.1f MiB (%.2f times the file)\n", fileMiB,
                static_cast<double>(PeakKiB() - before) / 1024.0,
                static_cast<double>(PeakKiB() - before) / 1024.0 / fileMiB);
    return 0;
}
