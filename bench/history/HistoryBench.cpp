// The history's figures: the space 50 versions of a large documentation page with small edits
// take, how fast one watch's versions are listed and any version read among many watches, and
// what keeping history costs a scan. Run by hand:
//   build/bench/history/history_bench [page.html] [watches=10000] [versions=100] [pages=200]
// The history of many watches takes minutes to fill: it is filled once into
// /tmp/zelmox-history-bench-WATCHESxVERSIONS/ and used again by later runs (remove it to fill
// anew).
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

// Measures the snapshot history three ways. First, the disk space of 50 edited versions of one
// page. Second, the time to list and read versions among many watches in a filled history. Third,
// the ratio of command-line scan times with and without history. main reads the page, makes a
// temporary folder and points the configuration and data folders there before running the three in
// order. Only the many-watch history lives outside that folder, under a folder named by its
// counts, so later runs reuse it.
constexpr const char* DefaultPage = "/usr/share/doc/nodejs/api/fs.html";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The history database and its log, in bytes.
std::uintmax_t HistoryBytes(const std::string& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Counts every file whose name begins with the history's file name: the database together
        // with any companion files beside it.
        if (entry.path().filename().string().starts_with(zelmox::SnapshotHistory::FileName)) {
            bytes += entry.file_size();
        }
    }
    return bytes;
}

zelmox::LocalTime Day(int n) {
    // Months of 28 days, wrapping after 12: n = 30 gives February 3rd, and n = 336 gives January
    // 1st again.
    return {2026, 1 + n / 28 % 12, 1 + n % 28, 12, 0, 0};
}

// Small edits as a documentation page gets them: a few words changed, a line added.
void Edit(std::string& page, std::mt19937& random, int version) {
    // The range is fixed from the size before this version's inserts, so positions fall within the
    // earlier text.
    std::uniform_int_distribution<std::size_t> at(0, page.size() - 1);
    for (int edit = 0; edit < 3; ++edit) {
        // Each insert goes before the next space after a random spot, and is skipped when no space
        // follows.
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

// The page is taken by value, so the edits never reach the caller's copy.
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
            // Only the first version is marked original.
            history.Add("page", page, Day(version), version == 0);
        }
        std::printf("  50 versions kept in %.0f ms\n", MillisecondsSince(start));
    }
    const std::uintmax_t kept = HistoryBytes(data);
    // With a 1 MB page, 50 versions make about 50 MB raw, so the target allows about 5 MB on disk.
    std::printf("  raw %.1f MB, on disk %.2f MB: %.1f%% (target at most 10%%)\n", raw / 1e6,
                kept / 1e6, 100.0 * static_cast<double>(kept) / static_cast<double>(raw));
}

std::string StemOf(int watch) {
    // A watch's stem is the printed MD5 digest of its number in decimal.
    return zelmox::MD5Print(zelmox::MD5String(std::to_string(watch)));
}

// Fills the history as scans would, a batch of versions per transaction.
void Fill(zelmox::SnapshotHistory& history, int watches, int versions) {
    // 10,000 watches by 100 versions make 1,000,000 versions, stored in 500 batches of 2,000.
    constexpr std::size_t Batch = 2000;
    std::vector<zelmox::VersionToKeep> batch;
    const auto flush = [&] {
        // Each version gets its base chosen and is packed before the batch is stored.
        for (zelmox::VersionToKeep& version : batch) {
            history.ChooseBase(version);
            zelmox::SnapshotHistory::Pack(version);
        }
        if (!history.AddAll(batch).Ok) {
            std::fprintf(stderr, "filling the history failed\n");
            std::exit(1);
        }
        batch.clear();
    };
    // Version-major, so every watch has all its earlier versions before any watch gets the next
    // one.
    for (int version = 0; version < versions; ++version) {
        for (int watch = 0; watch < watches; ++watch) {
            zelmox::VersionToKeep kept;
            kept.Stem = StemOf(watch);
            kept.Content = "<html><body><p>Watch " + std::to_string(watch) + "</p><p>version " +
                           std::to_string(version) + "</p></body></html>";
            kept.Taken = Day(version);
            kept.Original = version == 0;
            batch.push_back(std::move(kept));
            if (batch.size() == Batch) {
                flush();
            }
        }
    }
    // Stores the remainder that did not fill a last batch.
    flush();
}

void ListAndRead(int watches, int versions) {
    const std::string data = "/tmp/zelmox-history-bench-" + std::to_string(watches) + "x" +
                             std::to_string(versions) + "/";
    fs::create_directories(data);
    zelmox::SnapshotHistory history(data);
    // The last watch gets its last version in the final batch, so a full count shows that an
    // earlier fill completed; any other count triggers a fill.
    if (history.Versions(StemOf(watches - 1)).size() != static_cast<std::size_t>(versions)) {
        const auto start = Clock::now();
        Fill(history, watches, versions);
        std::printf("  %d watches x %d versions kept in %.1f s\n", watches, versions,
                    MillisecondsSince(start) / 1000);
    }
    std::printf("  %d watches x %d versions: %.1f MB on disk in %s\n", watches, versions,
                HistoryBytes(data) / 1e6, data.c_str());
    std::mt19937 random(11);
    std::uniform_int_distribution<int> anyWatch(0, watches - 1);
    // Version numbers run from 1 to versions.
    std::uniform_int_distribution<int> anyVersion(1, versions);
    std::vector<double> lists;
    std::vector<double> reads;
    // Adds up results so the timed calls do their work; it is printed as a checksum.
    std::size_t sink = 0;
    for (int sample = 0; sample < 200; ++sample) {
        const std::string stem = StemOf(anyWatch(random));
        lists.push_back(BestOf(1, [&] { sink += history.Versions(stem).size(); }));
        const int number = anyVersion(random);
        reads.push_back(BestOf(1, [&] { sink += history.Read(stem, number)->size(); }));
    }
    std::sort(lists.begin(), lists.end());
    std::sort(reads.begin(), reads.end());
    // Of 200 sorted samples, index 100 is the median and index 190 the 95th percentile.
    std::printf("  200 watches at random (target 10 ms): listing median %.2f ms, 95th %.2f ms; "
                "reading a version median %.2f ms, 95th %.2f ms (checksum %zu)\n",
                lists[100], lists[190], reads[100], reads[190], sink);
}

// Every scan finds every page changed: the most history a scan can keep.
void ScanCost(const std::string& folder, const std::string& page, int pages) {
    httplib::Server server;
    std::atomic<int> served = 0;
    // Every reply carries the requested number and a running count, so each fetch differs and
    // every scan sees every page changed. The count is atomic because the server answers on its
    // own threads.
    server.Get(R"(/doc/(\d+))", [&](const httplib::Request& request, httplib::Response& response) {
        response.set_content(page + "<!-- " + request.matches[1].str() + " " +
                                 std::to_string(served++) + " -->",
                             "text/html");
    });
    // Binds to any free port on the loopback address; the list files name that port.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&server] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::yield();
    }
    std::string lists[2];
    for (const bool kept : {true, false}) {
        const std::string data = folder + (kept ? "/kept/" : "/none/");
        fs::create_directories(data);
        if (!kept) {
            // A file that is not a history: none is kept, the three files are.
            std::ofstream(data + zelmox::SnapshotHistory::FileName) << "not a history";
        }
        // Each list holds one section with a watch per served page, scan type 0 and an empty MD5.
        lists[kept ? 0 : 1] = data + "list.zelmox";
        std::ofstream out(lists[kept ? 0 : 1], std::ios::binary);
        out << "$Bench\r\n";
        for (int i = 0; i < pages; ++i) {
            out << "{\r\nAddress=http://127.0.0.1:" << port << "/doc/" << i
                << "\r\nScanType=0\r\nMD5=\r\nChanged=0\r\nManual=0\r\n}\r\n";
        }
        out << "\r\n";
        out.close();
        // An untimed first scan of each folder comes before the timed pairs.
        Run({ZELMOX_CLI_PATH, "scan", lists[kept ? 0 : 1], "--data-dir", data});
    }
    // In turns, so that both see the machine alike; the ratio of each pair, then their median.
    constexpr int Pairs = 5;
    std::vector<double> with;
    std::vector<double> without;
    std::vector<double> ratios;
    for (int pair = 0; pair < Pairs; ++pair) {
        with.push_back(BestOf(1, [&] {
            Run({ZELMOX_CLI_PATH, "scan", lists[0], "--data-dir", folder + "/kept/"});
        }));
        without.push_back(BestOf(1, [&] {
            Run({ZELMOX_CLI_PATH, "scan", lists[1], "--data-dir", folder + "/none/"});
        }));
        // Each pair's ratio comes from its own two runs, so the median ratio is not the ratio of
        // the two medians printed beside it, which may come from different pairs.
        ratios.push_back(with.back() / without.back());
    }
    server.stop();
    listener.join();
    for (std::vector<double>* figures : {&with, &without, &ratios}) {
        std::sort(figures->begin(), figures->end());
    }
    std::printf("  scan of %d changed pages of %zu KB (median of %d pairs): with history %.0f ms, "
                "without %.0f ms: %.2f x (pairs %.2f to %.2f; target at most 1.1 x)\n",
                pages, page.size() / 1024, Pairs, with[Pairs / 2], without[Pairs / 2],
                ratios[Pairs / 2], ratios.front(), ratios.back());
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
    // Child processes inherit these variables, so the command-line scans read and write their
    // settings inside the temporary folder.
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/share").c_str(), 1);

    std::printf("History of %s (%zu KB):\n", pagePath.c_str(), page.size() / 1024);
    SizeOfVersions(folder, page);
    ListAndRead(watches, versions);
    ScanCost(folder, page, pages);
    // Only the temporary folder is removed; the many-watch history stays for later runs.
    fs::remove_all(folder);
    return 0;
}
