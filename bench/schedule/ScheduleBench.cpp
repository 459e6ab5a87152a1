// What conditional requests save and what deciding the due watches costs. Times zelmox-cli
// scanning pages that send ETags twice (the second scan finds them unchanged), counting the bytes
// of page the server sent each time, times deciding which of many watches are due, and times a
// scan of two hosts with and without a pause between requests to one host. Run by hand:
//   build/bench/schedule/schedule_bench [pages=200] [watches=10000]
#include "BestOf.h"
#include "QuietRun.h"
#include "workspace/WatchSchedule.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using zelmox::bench::BestOf;

// About 100 KiB of one repeated paragraph, with the number only in the heading. Pages differ from
// one another but never change between scans.
std::string Page(int number) {
    std::string page = "<html><body><h1>Page " + std::to_string(number) + "</h1>";
    while (page.size() < 100 * 1024) {
        page += "<p>Terms and conditions that change once a year, if that.</p>\n";
    }
    return page + "</body></html>";
}

// Runs the same list through two full scans. No --no-save is given, so the second scan reads the
// file the first one saved.
void CompareScans(int pages, const std::string& folder) {
    httplib::Server server;
    std::atomic<long long> sent{0};
    server.Get(R"(/page/(\d+))",
               [&sent](const httplib::Request& request, httplib::Response& response) {
                   // The tag is the page number with a v in front, in quotes: "v7" for /page/7. It
                   // never changes, so it matches on every request after the first.
                   const std::string tag = "\"v" + request.matches[1].str() + "\"";
                   // An exact string comparison, so only a header holding this one tag gets the
                   // 304. A 304 has no body and adds nothing to sent.
                   if (request.get_header_value("If-None-Match") == tag) {
                       response.status = 304;
                       return;
                   }
                   const std::string body = Page(std::stoi(request.matches[1].str()));
                   // Counts body bytes only, not headers. The counter is atomic because handlers
                   // run on several server threads at once.
                   sent += static_cast<long long>(body.size());
                   response.set_header("ETag", tag);
                   response.set_content(body, "text/html");
               });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&server] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::yield();
    }
    const std::string list = folder + "/list.zelmox";
    {
        std::ofstream out(list, std::ios::binary);
        out << "$Bench\r\n";
        for (int i = 0; i < pages; ++i) {
            out << "{\r\nAddress=http://127.0.0.1:" << port << "/page/" << i
                << "\r\nScanType=0\r\nMD5=\r\nChanged=0\r\nManual=0\r\n}\r\n";
        }
        out << "\r\n";
    }
    const std::vector<std::string> scan = {ZELMOX_CLI_PATH, "scan", list, "--data-dir",
                                           folder + "/data/"};
    std::filesystem::create_directories(folder + "/data");
    const double firstMs = zelmox::bench::Run(scan).WallMs;
    // exchange reads the first scan's total and resets the counter in one step, so secondBytes
    // counts the second scan alone.
    const long long firstBytes = sent.exchange(0);
    const double secondMs = zelmox::bench::Run(scan).WallMs;
    const long long secondBytes = sent.load();
    // Both percentages are guarded against a zero first figure. 20480000 bytes in the first scan
    // and 0 in the second print 0.0%.
    std::printf("%d pages with ETags: first scan %.0f ms, %lld bytes; second scan %.0f ms, %lld "
                "bytes (%.1f%% of the bytes, %.0f%% of the time)\n",
                pages, firstMs, firstBytes, secondMs, secondBytes,
                firstBytes > 0
                    ? 100.0 * static_cast<double>(secondBytes) / static_cast<double>(firstBytes)
                    : 0.0,
                firstMs > 0 ? 100.0 * secondMs / firstMs : 0.0);
    server.stop();
    listener.join();
}

// Builds the watches in memory only, then times one pass of IsDue over all of them, best of 20.
void TimeDueDecision(int watches) {
    std::vector<zelmox::TWatch> list(static_cast<std::size_t>(watches));
    for (int i = 0; i < watches; ++i) {
        zelmox::TWatch& watch = list[static_cast<std::size_t>(i)];
        // A different string for each watch at these counts, so no two watches share an address
        // digest.
        watch.AddressMD5 = std::to_string(i * 7919);
        watch.Added = "2026/01/01 00:00.00";
        // The last scans fall at hours 10 to 19 of the same day that now is set to, at hour 15.
        // Watches with i mod 10 above 5 therefore have a last scan later than now.
        watch.LastScan = "2026/05/10 1" + std::to_string(i % 10) + ":00.00";
        // Every third watch has interval 0. The others cycle through 30, 60, … 1440.
        watch.Interval = i % 3 == 0 ? 0 : 30 * (i % 48 + 1);
    }
    const std::int64_t now = zelmox::CalendarSeconds({2026, 5, 10, 15, 0, 0});
    int due = 0;
    const double ms = BestOf(20, [&] {
        // Reset at the start of each run, so the printed count is that of one pass.
        due = 0;
        for (const zelmox::TWatch& watch : list) {
            // IntervalSeconds is called for each watch inside the timed loop, so its cost is part
            // of the figure.
            due += zelmox::WatchSchedule::IsDue(
                       watch, now, zelmox::WatchSchedule::IntervalSeconds(watch, 900'000))
                       ? 1
                       : 0;
        }
    });
    std::printf("deciding which of %d watches are due: %.2f ms (%d due)\n", watches, ms, due);
}

// Ten pages on each of two hosts (127.0.0.1 and localhost, one server), scanned with no pause and
// with a pause: the scan's time and the smallest gap the server saw between two requests to one
// host. zelmox-cli reads the pause from a settings file of the bench's own.
void TimeHostPause(const std::string& folder, int pauseMs) {
    using SteadyClock = std::chrono::steady_clock;
    httplib::Server server;
    server.set_tcp_nodelay(true);
    // A connection per request, so that each arrives as soon after its start as the others.
    server.set_keep_alive_max_count(1);
    std::mutex mutex;
    // Arrival times are kept per host name. The mutex is needed because handlers run on server
    // threads.
    std::map<std::string, std::vector<SteadyClock::time_point>> arrivals;
    server.Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
        {
            const std::lock_guard lock(mutex);
            arrivals[request.get_header_value("Host").substr(0, 9)].push_back(SteadyClock::now());
        }
        response.set_content("<p>steady</p>", "text/html");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&server] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::yield();
    }
    const std::string list = folder + "/hosts.zelmox";
    {
        std::ofstream out(list, std::ios::binary);
        out << "$Hosts\r\n";
        // Twenty watches alternate between the two names, ten on each, all on this one server.
        for (int i = 0; i < 20; ++i) {
            out << "{\r\nAddress=http://" << (i % 2 == 0 ? "127.0.0.1" : "localhost") << ":" << port
                << "/p" << i << "\r\nScanType=0\r\nMD5=\r\nChanged=0\r\nManual=0\r\n}\r\n";
        }
        out << "\r\n";
    }
    const std::string config = folder + "/config";
    std::filesystem::create_directories(config + "/zelmox");
    // Points the tool at this folder's settings, and so at the zelmox.ini written below. It is
    // unset before the function returns.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const std::vector<std::string> scan = {ZELMOX_CLI_PATH, "scan", list, "--data-dir",
                                           folder + "/data/"};
    // A first scan takes the pages in; the timed ones find them unchanged.
    zelmox::bench::Run(scan);
    for (const int pause : {0, pauseMs}) {
        // The settings file is rewritten before each timed scan: first with no pause, then with
        // pauseMs (200 from main).
        std::ofstream(config + "/zelmox/zelmox.ini")
            << "[Connection]\nHostPauseMs=" << pause << "\n";
        // Clears the warm-up scan's arrivals and the previous pass's, so the gaps belong to this
        // scan only.
        arrivals.clear();
        const double ms = zelmox::bench::Run(scan).WallMs;
        // -1 means no gap yet. It is printed as -1 if no host received two requests.
        long long smallestGap = -1;
        long long longestSpan = 0;
        for (auto& [host, times] : arrivals) {
            // Sorted so that neighbouring entries are consecutive arrivals at that host.
            std::sort(times.begin(), times.end());
            longestSpan = std::max<long long>(
                longestSpan,
                std::chrono::duration_cast<std::chrono::milliseconds>(times.back() - times.front())
                    .count());
            for (std::size_t i = 1; i < times.size(); ++i) {
                const long long gap =
                    std::chrono::duration_cast<std::chrono::milliseconds>(times[i] - times[i - 1])
                        .count();
                // Arrivals at 0, 205 and 410 ms give gaps of 205 and 205, so 205 is printed.
                smallestGap = smallestGap < 0 ? gap : std::min(smallestGap, gap);
            }
        }
        std::printf("10 pages on each of 2 hosts, pause %d ms: scan %.0f ms; requests to one host "
                    "at least %lld ms apart, the first to the last %lld ms\n",
                    pause, ms, smallestGap, longestSpan);
    }
    unsetenv("XDG_CONFIG_HOME");
    server.stop();
    listener.join();
}

} // namespace

int main(int argc, char** argv) {
    const int pages = argc > 1 ? std::atoi(argv[1]) : 200;
    const int watches = argc > 2 ? std::atoi(argv[2]) : 10'000;
    // Named by process id, so two runs at once use different folders.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("schedule_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    CompareScans(pages, folder.string());
    TimeDueDecision(watches);
    TimeHostPause(folder.string(), 200);
    std::filesystem::remove_all(folder);
    return 0;
}
