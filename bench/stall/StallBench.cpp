// Measures how long the event loop goes unanswered while a scan applies large pages: a probe timer
// ticks every few milliseconds, and the longest gap between two ticks is the longest stall the
// window would show; beside it, the most processor time the thread used within one gap. Twenty
// watches of 10 MiB pages (every scan type), each page changed at every scan, so that digests,
// snapshot rotation and writes all run. Run by hand:
//   build/bench/stall/stall_bench [pages=20] [MiB=10] [scans=3]
#include "StallProbe.h"
#include "core/base/Clock.h"
#include "core/list/SectionModel.h"
#include "core/snapshots/SnapshotStore.h"
#include "scan/HttpClient.h"
#include "scan/ScanLog.h"
#include "scan/Scanner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <httplib.h>
#include <string>
#include <thread>

namespace {

using zelmox::bench::ProbeIntervalMs;
using zelmox::bench::StallProbe;

// The bulk of every page, made once so that the server threads only send.
std::string PageBody(std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 200);
    for (int block = 0; text.size() < bytes; ++block) {
        text += "<div class=\"item\"><a href=\"/item/" + std::to_string(block) + "\">Item " +
                std::to_string(block) + "</a> some text, prices and notes</div>\r\n";
    }
    text.resize(bytes);
    return text;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int pages = argc > 1 ? std::atoi(argv[1]) : 20;
    const std::size_t bytes = static_cast<std::size_t>(argc > 2 ? std::atoi(argv[2]) : 10) << 20;
    const int scans = argc > 3 ? std::atoi(argv[3]) : 3;

    std::atomic<int> scan{0};
    const std::string body = PageBody(bytes);
    httplib::Server server;
    server.set_tcp_nodelay(true);
    server.new_task_queue = [] { return new httplib::ThreadPool(8); };
    server.Get(R"(/page/(\d+))", [&](const httplib::Request& request, httplib::Response& response) {
        // Every page differs from the others and from its copy of the scan before.
        response.set_content("<p>page " + request.matches[1].str() + ", scan " +
                                 std::to_string(scan) + "</p>" + body,
                             "text/html");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });

    char pattern[] = "/tmp/zelmox-stall-bench-XXXXXX";
    const std::string folder = std::string(mkdtemp(pattern)) + "/";
    zelmox::SectionModel model;
    for (int i = 0; i < pages; ++i) {
        zelmox::TWatchObject object;
        object.Watch.Address =
            "http://127.0.0.1:" + std::to_string(port) + "/page/" + std::to_string(i);
        object.Watch.ScanType = i % 4;
        object.Watch.Keyword = {"Item 7"};
        object.Watch.AddressMD5 = zelmox::ComputeAddressMD5(object.Watch);
        model.Tab(0).AddWatchRow(std::move(object), "0");
    }
    zelmox::SystemClock clock;
    zelmox::ScanLog log;
    zelmox::HttpClient client;
    zelmox::SnapshotStore snapshots([&folder] { return folder; }, clock);
    zelmox::Scanner scanner(model, client, clock, log, snapshots);
    StallProbe probe;

    std::printf("Scan of %d pages of %zu MiB (probe every %d ms)\n", pages, bytes >> 20,
                ProbeIntervalMs);
    for (scan = 1; scan <= scans; ++scan) {
        QElapsedTimer wall;
        QObject::connect(&scanner, &zelmox::Scanner::ScanFinished, &application,
                         &QCoreApplication::quit, Qt::SingleShotConnection);
        probe.Start();
        wall.start();
        scanner.ScanAllTabs();
        QCoreApplication::exec();
        probe.Stop();
        std::printf("  scan %d: %6lld ms in all, %2d changed, longest stall %4lld ms "
                    "(busy %3lld ms of it)\n",
                    scan.load(), static_cast<long long>(wall.elapsed()), scanner.TotalChanges(),
                    static_cast<long long>(probe.LongestMs()),
                    static_cast<long long>(probe.BusiestMs()));
    }
    server.stop();
    serving.join();
    std::filesystem::remove_all(folder);
    return 0;
}
