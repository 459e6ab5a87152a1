// Times zelmox-cli scanning pages that answer after a delay, one page at a time and with the
// default number of fetches in flight, and with the visible-text rule against the text between
// tags; and times each change rule on a 10 MiB page against md5sum over the same bytes. Run by
// hand:
//   build/bench/scan/scan_bench [watches=200] [hosts=8] [delay-ms=50]
#include "BestOf.h"
#include "QuietRun.h"
#include "core/rules/Digest.h"
#include "core/rules/ScanRules.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using zelmox::bench::BestOf;
using zelmox::bench::Clock;
using zelmox::bench::MillisecondsSince;
using zelmox::bench::Run;
using zelmox::bench::RunResult;

// A page of documentation markup of about 100 KiB, numbered.
std::string DocumentPage(const std::string& number) {
    // Both the title and the script carry the number, so each numbered page has content of its
    // own.
    std::string page = "<html><head><title>Page " + number + "</title><script>var n = " + number +
                       ";</script></head><body><h1>Page " + number + "</h1>";
    // Sections are appended until the page holds at least 102400 bytes, so it ends up to one
    // section over 100 KiB, plus the closing tags. Each section mixes headings, inline tags, a
    // link, a list and a table, so the tag-based rules have plenty of markup to walk.
    for (int section = 0; page.size() < 100 * 1024; ++section) {
        page += "<h2 id=\"s" + std::to_string(section) + "\">Section " + std::to_string(section) +
                "</h2><p>Some <b>text</b> with <a href=\"#s" + std::to_string(section) +
                "\">a link</a> and <code>code</code>, as manuals have.</p><ul><li>one</li>"
                "<li>two</li></ul><table><tr><td>cell</td><td>" +
                std::to_string(section) + "</td></tr></table>\n";
    }
    return page + "</body></html>";
}

// One slow server per loopback address: tiny pages under /page/, pages of markup under /doc/.
class SlowHosts {
public:
    // Host N binds to 127.0.0.N for N from 1 to hosts, so the tool sees that many different hosts
    // even though every server runs in this process.
    SlowHosts(int hosts, int delayMs) {
        for (int host = 1; host <= hosts; ++host) {
            auto server = std::make_unique<httplib::Server>();
            // Each server gets its own pool of 16 threads, so up to 16 delayed requests to one
            // host can sleep at once instead of waiting their turn.
            server->new_task_queue = [] { return new httplib::ThreadPool(16); };
            // Headers and body go out in separate sends: without this every reused connection
            // would wait for the client's delayed acknowledgement.
            server->set_tcp_nodelay(true);
            // The delay is spent inside the handler, on a server thread. Fetched one at a time, a
            // scan therefore takes at least watches × delay: 200 × 50 ms = 10 s with the defaults.
            server->Get(R"(/page/(\d+))", [delayMs](const httplib::Request& request,
                                                    httplib::Response& response) {
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                response.set_content(
                    "<html><body>page " + request.matches[1].str() + "</body></html>", "text/html");
            });
            server->Get(R"(/doc/(\d+))", [delayMs](const httplib::Request& request,
                                                   httplib::Response& response) {
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                response.set_content(DocumentPage(request.matches[1].str()), "text/html");
            });
            const std::string address = "127.0.0." + std::to_string(host);
            // bind_to_any_port picks a free port on that address, and the URL records it so the
            // data file can reach each server.
            const int port = server->bind_to_any_port(address);
            urls_.push_back("http://" + address + ":" + std::to_string(port));
            // The thread gets the raw pointer because the unique_ptr moves into servers_ on the
            // next line. The server object itself does not move, so the pointer stays valid until
            // the destructor joins the thread.
            threads_.emplace_back([raw = server.get()] { raw->listen_after_bind(); });
            servers_.push_back(std::move(server));
        }
        // Waits until every server is listening before the constructor returns, so the first scan
        // does not find a connection refused.
        for (const auto& server : servers_) {
            while (!server->is_running()) {
                std::this_thread::yield();
            }
        }
    }
    // Every server is stopped before any thread is joined, so no join waits on a server that is
    // still listening. The joins happen here in the body, before threads_ is destroyed, because
    // destroying a std::thread that is still joinable calls std::terminate.
    ~SlowHosts() {
        for (const auto& server : servers_) {
            server->stop();
        }
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }
    const std::vector<std::string>& Urls() const { return urls_; }

private:
    std::vector<std::unique_ptr<httplib::Server>> servers_;
    std::vector<std::thread> threads_;
    std::vector<std::string> urls_;
};

// Watch i goes to host i mod hosts.size(), so 200 watches over 8 hosts put 25 pages on each. Every
// watch is written with an empty MD5 field and Changed=0, using the CRLF line ends of the list
// format.
void WriteDataFile(const std::string& path, const std::vector<std::string>& hosts, int watches,
                   int scanType = 0, const std::string& folder = "/page/") {
    std::ofstream out(path, std::ios::binary);
    out << "$Bench\r\n";
    for (int i = 0; i < watches; ++i) {
        const std::string address =
            hosts[static_cast<std::size_t>(i) % hosts.size()] + folder + std::to_string(i);
        out << "{\r\nDescription=page " << i << "\r\nAddress=" << address
            << "\r\nScanType=" << scanType << "\r\nMD5=\r\nChanged=0\r\nManual=0\r\n}\r\n";
    }
    out << "\r\n";
}

void TimeRules(const std::string& folder) {
    constexpr std::size_t PageBytes = 10u * 1024 * 1024;
    std::string page;
    page.reserve(PageBytes);
    for (int block = 0; page.size() < PageBytes; ++block) {
        page += "<div class=\"item\"><a href=\"/item/" + std::to_string(block) + "\">Item " +
                std::to_string(block) + "</a> some text, prices and notes</div>\r\n";
    }
    // The loop overshoots by part of a block, so the page is cut back to exactly 10485760 bytes.
    // That way every rule and md5sum see the same byte count.
    page.resize(PageBytes);
    const std::string file = folder + "/page.html";
    // The same bytes go to a file for md5sum. Its time is therefore that of a separate process
    // starting up and reading the file, not an in-memory call.
    std::ofstream(file, std::ios::binary) << page;

    // Every timed call adds something from its result here.
    std::size_t sink = 0;
    const double digest =
        BestOf(5, [&] { sink += zelmox::MD5Print(zelmox::MD5String(page)).size(); });
    const double tags = BestOf(5, [&] { sink += zelmox::ProcessNonTaggedContent(page).size(); });
    // The size rule is timed as reading the string's length alone, which is why its line is
    // printed with three decimals.
    const double size = BestOf(5, [&] { sink += page.size(); });
    const double keywords = BestOf(5, [&] {
        // Neither keyword occurs in the page, so each search has to run through all 10 MiB.
        sink += zelmox::ProcessKeywords(page, {"absent keyword", "another one"}) ? 1 : 0;
    });
    // A default watch with only its scan type set, so CheckRule applies the visible-text rule with
    // every other field left at its default.
    zelmox::TWatch visible;
    visible.ScanType = zelmox::ScanVisibleText;
    const double text = BestOf(5, [&] { sink += zelmox::CheckRule(visible, page).Digest.size(); });
    const double md5sum = BestOf(5, [&] { Run({"/usr/bin/md5sum", file}); });
    std::printf("\nChange rules on a 10 MiB page (best of 5):\n");
    std::printf("  md5sum of the same bytes     %8.1f ms\n", md5sum);
    // Each rule is shown as a multiple of md5sum's time: 20 ms against md5sum's 25 ms prints 0.80.
    std::printf("  0 entire content (digest)    %8.1f ms  (%.2f x md5sum)\n", digest,
                digest / md5sum);
    std::printf("  1 text outside tags          %8.1f ms  (%.2f x md5sum)\n", tags, tags / md5sum);
    std::printf("  2 size                       %8.3f ms\n", size);
    std::printf("  3 keywords (two, not found)  %8.1f ms  (%.2f x md5sum)\n", keywords,
                keywords / md5sum);
    std::printf("  4 visible text               %8.1f ms  (%.2f x md5sum)\n", text, text / md5sum);
    // Printed so that the timed work cannot be optimised away.
    std::printf("  (checksum %zu)\n", sink);
}

} // namespace

int main(int argc, char* argv[]) {
    // atoi gives 0 for text that is not a number, and that 0 is used as given.
    const int watches = argc > 1 ? std::atoi(argv[1]) : 200;
    const int hosts = argc > 2 ? std::atoi(argv[2]) : 8;
    const int delayMs = argc > 3 ? std::atoi(argv[3]) : 50;

    // mkdtemp writes the generated name into the array in place, so the pattern has to be a
    // writable char array rather than a string literal.
    char pattern[] = "/tmp/zelmox-scan-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    // The tool reads its settings and keeps its snapshots under these folders.
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    // The trailing slash stays in because this string is passed as --data-dir.
    const std::string snapshots = folder + "/snapshots/";
    std::filesystem::create_directories(snapshots);

    const SlowHosts servers(hosts, delayMs);
    const std::string dataFile = folder + "/bench.zelmox";
    std::printf("zelmox-cli scan: %d watches over %d hosts, each page answering after %d ms\n",
                watches, hosts, delayMs);

    // The data file is rewritten before each scan, so both scans read the same file.
    WriteDataFile(dataFile, servers.Urls(), watches);
    // --jobs 1 fetches one page at a time, so with the defaults this scan takes at least 10 s of
    // delays.
    const RunResult serial = Run(
        {ZELMOX_CLI_PATH, "scan", dataFile, "--no-save", "--jobs", "1", "--data-dir", snapshots});
    WriteDataFile(dataFile, servers.Urls(), watches);
    // By the usage text, the default allows 64 fetches in flight and 4 per host. With 8 hosts, at
    // most 32 pages then wait out their delay together.
    const RunResult parallel =
        Run({ZELMOX_CLI_PATH, "scan", dataFile, "--no-save", "--data-dir", snapshots});

    std::printf("  --jobs 1        %8.0f ms   peak %6.1f MB   exit %d\n", serial.WallMs,
                serial.PeakKb / 1024.0, serial.Status);
    std::printf("  default (64)    %8.0f ms   peak %6.1f MB   exit %d\n", parallel.WallMs,
                parallel.PeakKb / 1024.0, parallel.Status);
    // For example, 10400 ms serial against 400 ms parallel prints 26.0 x.
    std::printf("  ratio           %8.1f x\n", serial.WallMs / parallel.WallMs);

    // A scan of the pages of markup by the text between tags and by the visible text, best of
    // three each.
    const auto scanOfType = [&](int scanType) {
        // Starts far above any real time, so the first run always replaces it.
        double best = 1e300;
        for (int run = 0; run < 3; ++run) {
            // Rewritten before every run so each run starts from the same file. The /doc/ folder
            // serves the 100 KiB markup pages.
            WriteDataFile(dataFile, servers.Urls(), watches, scanType, "/doc/");
            best = std::min(
                best, Run({ZELMOX_CLI_PATH, "scan", dataFile, "--no-save", "--data-dir", snapshots})
                          .WallMs);
        }
        return best;
    };
    const double betweenTags = scanOfType(1);
    const double visibleText = scanOfType(4);
    std::printf("  pages of 100 KiB of markup:\n");
    std::printf("  type 1 (best of 3) %6.0f ms\n", betweenTags);
    // Visible-text time as a multiple of between-tags time: 600 ms against 500 ms prints 1.20,
    // within the printed target.
    std::printf("  type 4 (best of 3) %6.0f ms   %.2f x type 1 (target at most 1.5)\n", visibleText,
                visibleText / betweenTags);

    // TimeRules writes its page into the temporary folder, which remove_all deletes right after.
    TimeRules(folder);
    std::filesystem::remove_all(folder);
    return 0;
}
