// The history's figures: the space 50 versions of a large documentation page with small edits
// take, how fast one watch's versions are listed and any version read among many watches, and
// what keeping history costs a scan. Run by hand:
//   build/bench/history/history_bench [page.html] [watches=10000] [versions=100] [pages=200]
#include "BestOf.h"
#include "QuietRun.h"
#include "core/rules/Digest.h"
#include "core/snapshots/SnapshotHistory.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zelmox::bench::BestOf;
using zelmox::bench::Clock;
using zelmox::bench::MillisecondsSince;
using zelmox::bench::Run;

constexpr const char* DefaultPage = "/usr/share/doc/nodejs/api/fs.html";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The history database and its log, in bytes.
std::uintmax_t HistoryBytes(const std::string& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(zelmox::SnapshotHistory::FileName)) {
            bytes += entry.file_size();
        }
    }
    return bytes;
}

zelmox::LocalTime Day(int n) {
    return {2026, 1 + n / 28 % 12, 1 + n % 28, 12, 0, 0};
}

// Small edits as a documentation page gets them: a few words changed, a line added.
void Edit(std::string& page, std::mt19937& random, int version) {
    std::uniform_int_distribution<std::size_t> at(0, page.size() - 1);
    for (int edit = 0; edit < 3; ++edit) {
        const std::size_t where = page.find(' ', at(random));
        if (where != std::string::npos) {
            page.insert(where, " edited" + std::to_string(version));
        }
    }
    const std::size_t line = page.find('\n', at(random));
    if (line != std::string::npos) {
        page.insert(line, "\n<p>Added in version " + std::to_string(version) + ".</p>");
    }
}

void SizeOfVersions(const std::string& folder, std::string page) {
    const std::string data = folder + "/size/";
    fs::create_directories(data);
    std::uintmax_t raw = 0;
    {
        zelmox::SnapshotHistory history(data);
        std::mt19937 random(7);
        const auto start = Clock::now();
        for (int version = 0; version < 50; ++version) {
            if (version > 0) {
                Edit(page, random, version);
            }
            raw += page.size();
            history.Add("page", page, Day(version), version == 0);
        }
        std::printf("  50 versions kept in %.0f ms\n", MillisecondsSince(start));
    }
    const std::uintmax_t kept = HistoryBytes(data);
    std::printf("  raw %.1f MB, on disk %.2f MB: %.1f%% (target at most 10%%)\n", raw / 1e6,
                kept / 1e6, 100.0 * static_cast<double>(kept) / static_cast<double>(raw));
}

void ListAndRead(const std::string& folder, int watches, int versions) {
    const std::string data = folder + "/many/";
    fs::create_directories(data);
    zelmox::SnapshotHistory history(data);
    const auto start = Clock::now();
    for (int version = 0; version < versions; ++version) {
        for (int watch = 0; watch < watches; ++watch) {
            const std::string stem = zelmox::MD5Print(zelmox::MD5String(std::to_string(watch)));
            history.Add(stem,
                        "<html><body><p>Watch " + std::to_string(watch) + "</p><p>version " +
                            std::to_string(version) + "</p></body></html>",
                        Day(version), version == 0);
        }
    }
    std::printf("  %d watches x %d versions kept in %.1f s, %.1f MB on disk\n", watches, versions,
                MillisecondsSince(start) / 1000, HistoryBytes(data) / 1e6);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> anyWatch(0, watches - 1);
    std::uniform_int_distribution<int> anyVersion(1, versions);
    std::vector<double> lists;
    std::vector<double> reads;
    std::size_t sink = 0;
    for (int sample = 0; sample < 200; ++sample) {
        const std::string stem =
            zelmox::MD5Print(zelmox::MD5String(std::to_string(anyWatch(random))));
        lists.push_back(BestOf(1, [&] { sink += history.Versions(stem).size(); }));
        const int number = anyVersion(random);
        reads.push_back(BestOf(1, [&] { sink += history.Read(stem, number)->size(); }));
    }
    std::sort(lists.begin(), lists.end());
    std::sort(reads.begin(), reads.end());
    std::printf("  200 watches at random (target 10 ms): listing median %.2f ms, 95th %.2f ms; "
                "reading a version median %.2f ms, 95th %.2f ms (checksum %zu)\n",
                lists[100], lists[190], reads[100], reads[190], sink);
}

// Every scan finds every page changed: the most history a scan can keep.
void ScanCost(const std::string& folder, const std::string& page, int pages) {
    httplib::Server server;
    std::atomic<int> served = 0;
    server.Get(R"(/doc/(\d+))", [&](const httplib::Request& request, httplib::Response& response) {
        response.set_content(page + "<!-- " + request.matches[1].str() + " " +
                                 std::to_string(served++) + " -->",
                             "text/html");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&server] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::yield();
    }
    double times[2] = {};
    for (const bool kept : {true, false}) {
        const std::string data = folder + (kept ? "/kept/" : "/none/");
        fs::create_directories(data);
        if (!kept) {
            // A file that is not a history: none is kept, the three files are.
            std::ofstream(data + zelmox::SnapshotHistory::FileName) << "not a history";
        }
        const std::string list = data + "list.zelmox";
        std::ofstream out(list, std::ios::binary);
        out << "$Bench\r\n";
        for (int i = 0; i < pages; ++i) {
            out << "{\r\nAddress=http://127.0.0.1:" << port << "/doc/" << i
                << "\r\nScanType=0\r\nMD5=\r\nChanged=0\r\nManual=0\r\n}\r\n";
        }
        out << "\r\n";
        out.close();
        Run({ZELMOX_CLI_PATH, "scan", list, "--data-dir", data});
        times[kept ? 0 : 1] = BestOf(3, [&] {
            Run({ZELMOX_CLI_PATH, "scan", list, "--data-dir", data});
        });
    }
    server.stop();
    listener.join();
    std::printf("  scan of %d changed pages of %zu KB (best of 3): with history %.0f ms, without "
                "%.0f ms: %.2f x (target at most 1.1 x)\n",
                pages, page.size() / 1024, times[0], times[1], times[0] / times[1]);
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string pagePath = argc > 1 ? argv[1] : DefaultPage;
    const int watches = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int versions = argc > 3 ? std::atoi(argv[3]) : 100;
    const int pages = argc > 4 ? std::atoi(argv[4]) : 200;
    const std::string page = ReadFile(pagePath);
    if (page.empty()) {
        std::fprintf(stderr, "cannot read %s\n", pagePath.c_str());
        return 1;
    }
    char pattern[] = "/tmp/zelmox-history-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/share").c_str(), 1);

    std::printf("History of %s (%zu KB):\n", pagePath.c_str(), page.size() / 1024);
    SizeOfVersions(folder, page);
    ListAndRead(folder, watches, versions);
    ScanCost(folder, page, pages);
    fs::remove_all(folder);
    return 0;
}
