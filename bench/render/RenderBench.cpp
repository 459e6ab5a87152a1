// Renders pages that write their text with scripts from data they fetch, as a scan would: how many
// pages a minute with two at once, the most memory the program and the engine's processes hold
// together, the longest the event loop goes unanswered, and whether the contents are right: every
// page's text is in its content, a change of the data shows in the next render, and a render with
// nothing changed gives the same bytes. Then one large document, for the stall of handing it over.
// Last, the same pages in a session (a profile kept in a folder, as signed-in watches use) and
// without, round by round in turns so that the machine's drift falls on both alike: the medians
// and their ratio.
// Run by hand (no display needed):
//   build/bench/render/render_bench [pages=50] [large MiB=32] [session rounds=5]
#include "StallProbe.h"
#include "render/PageRenderer.h"
#include "render/RenderEngine.h"
#include "settings/SessionFolders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <httplib.h>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int MemorySampleMs = 100;

// The resident memory of this process and of every process below it (the engine's), in bytes.
qint64 TreeResidentBytes() {
    std::map<qint64, std::vector<qint64>> children;
    std::map<qint64, qint64> resident;
    const qint64 pageBytes = sysconf(_SC_PAGESIZE);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number) {
            continue;
        }
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
        if (!stat.open(QIODevice::ReadOnly) || !statm.open(QIODevice::ReadOnly)) {
            continue;
        }
        // The fields after the command's closing parenthesis: state, then the parent's id.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1) {
            children[fields.at(1).toLongLong()].push_back(pid);
        }
        const QList<QByteArray> pages = statm.readAll().split(' ');
        resident[pid] = pages.size() > 1 ? pages.at(1).toLongLong() * pageBytes : 0;
    }
    qint64 total = 0;
    std::vector<qint64> pending{getpid()};
    while (!pending.empty()) {
        const qint64 pid = pending.back();
        pending.pop_back();
        total += resident[pid];
        const auto found = children.find(pid);
        if (found != children.end()) {
            pending.insert(pending.end(), found->second.begin(), found->second.end());
        }
    }
    return total;
}

// The event loop's stalls (StallProbe) and the most memory sampled meanwhile.
class Probe {
public:
    Probe() {
        QObject::connect(&sample_, &QTimer::timeout,
                         [this] { peakBytes_ = std::max(peakBytes_, TreeResidentBytes()); });
    }
    void Start() {
        peakBytes_ = 0;
        stalls_.Start();
        sample_.start(MemorySampleMs);
    }
    void Stop() {
        stalls_.Stop();
        sample_.stop();
    }
    qint64 LongestMs() const { return stalls_.LongestMs(); }
    qint64 BusiestMs() const { return stalls_.BusiestMs(); }
    qint64 PeakBytes() const { return peakBytes_; }

private:
    zelmox::bench::StallProbe stalls_;
    QTimer sample_;
    qint64 peakBytes_ = 0;
};

struct Round {
    std::vector<zelmox::RenderResult> Results;
    qint64 WallMs = 0;
};

// Renders every address with a renderer of its own, as one scan does, and waits for all; in the
// session kept in the folder, when one is given.
Round RenderAll(const std::vector<std::string>& addresses, Probe& probe,
                const QString& sessionFolder = {}) {
    Round round;
    round.Results.resize(addresses.size());
    std::size_t reported = 0;
    QElapsedTimer wall;
    wall.start();
    probe.Start();
    // Inside the measure: the first renderer of a program starts the engine.
    zelmox::PageRenderer renderer({}, sessionFolder);
    QEventLoop loop;
    for (std::size_t index = 0; index < addresses.size(); ++index) {
        zelmox::RenderRequest* request =
            renderer.Render(QByteArray::fromStdString(addresses[index]));
        QObject::connect(request, &zelmox::RenderRequest::Finished,
                         [&, index](const zelmox::RenderResult& result) {
                             round.Results[index] = result;
                             if (++reported == addresses.size()) {
                                 loop.quit();
                             }
                         });
    }
    loop.exec();
    probe.Stop();
    round.WallMs = wall.elapsed();
    return round;
}

std::string PageText(int page, int version) {
    return "page " + std::to_string(page) + " version " + std::to_string(version);
}

// Pages whose content misses its text, or that failed.
int Wrong(const Round& round, int version) {
    int wrong = 0;
    for (std::size_t page = 0; page < round.Results.size(); ++page) {
        const zelmox::RenderResult& result = round.Results[page];
        const std::string expected = "<p id=\"out\">" + PageText(static_cast<int>(page), version);
        if (!result.Ok || !result.Content.contains(QByteArray::fromStdString(expected))) {
            ++wrong;
            if (wrong == 1) {
                std::printf("    page %zu: %s\n", page,
                            result.Ok ? "text missing" : qPrintable(result.Failure));
            }
        }
    }
    return wrong;
}

void Report(const char* name, const Round& round, const Probe& probe) {
    const double perMinute = round.Results.size() * 60'000.0 / std::max<qint64>(round.WallMs, 1);
    std::printf("  %-16s %6lld ms, %5.1f pages a minute, longest stall %4lld ms (busy %3lld ms "
                "of it), peak memory %5lld MB\n",
                name, static_cast<long long>(round.WallMs), perMinute,
                static_cast<long long>(probe.LongestMs()),
                static_cast<long long>(probe.BusiestMs()),
                static_cast<long long>(probe.PeakBytes() >> 20));
}

qint64 Median(std::vector<qint64> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Renders the pages in a session and without, in turns, and prints the medians and their ratio.
void CompareSession(const std::vector<std::string>& addresses, int rounds, const QString& home,
                    Probe& probe) {
    const zelmox::SessionFolders sessions(home.toStdString() + "/sessions/");
    const zelmox::SessionFolders::Opened opened = sessions.Open("bench");
    if (!opened.Outcome.Ok) {
        std::printf("  no session: %s\n", opened.Outcome.Error.c_str());
        return;
    }
    const QString folder = QString::fromStdString(opened.Folder);
    std::vector<qint64> plainMs;
    std::vector<qint64> sessionMs;
    int wrong = 0;
    for (int round = 0; round < rounds; ++round) {
        const Round plain = RenderAll(addresses, probe);
        const Round inSession = RenderAll(addresses, probe, folder);
        wrong += Wrong(plain, 2) + Wrong(inSession, 2);
        plainMs.push_back(plain.WallMs);
        sessionMs.push_back(inSession.WallMs);
    }
    const qint64 plain = Median(plainMs);
    const qint64 inSession = Median(sessionMs);
    std::printf(
        "  %zu pages, %d rounds each: in a session median %lld ms, without %lld ms, "
        "ratio %.2f; text missing or failed: %d\n",
        addresses.size(), rounds, static_cast<long long>(inSession), static_cast<long long>(plain),
        static_cast<double>(inSession) / static_cast<double>(std::max<qint64>(plain, 1)), wrong);
}

} // namespace

int main(int argc, char* argv[]) {
    // Made first, so that it goes last: the engine may still write to a session as it shuts down.
    const QTemporaryDir home;
    const auto application = zelmox::MakeRenderApplication(argc, argv);
    const int pages = argc > 1 ? std::atoi(argv[1]) : 50;
    const int largeMiB = argc > 2 ? std::atoi(argv[2]) : 32;
    const int sessionRounds = argc > 3 ? std::atoi(argv[3]) : 5;

    std::atomic<int> version{1};
    httplib::Server server;
    server.set_tcp_nodelay(true);
    server.new_task_queue = [] { return new httplib::ThreadPool(8); };
    server.Get(R"(/page/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("<!DOCTYPE html><html><head><title>Page " + request.matches[1].str() +
                                 "</title></head><body><h1>Prices</h1><p id=\"out\">loading</p>"
                                 "<script>fetch('/data/" +
                                 request.matches[1].str() +
                                 ".json').then(r => r.json()).then(d => {"
                                 "document.getElementById('out').textContent = d.text; });"
                                 "</script></body></html>",
                             "text/html");
    });
    server.Get(R"(/data/(\d+)\.json)", [&version](const httplib::Request& request,
                                                  httplib::Response& response) {
        response.set_content(R"({"text": ")" +
                                 PageText(std::stoi(request.matches[1].str()), version) + R"("})",
                             "application/json");
    });
    // Rows of a kilobyte of text each: the size of the document, not the work of laying out a
    // million elements, is what the handover is measured by.
    server.Get("/large", [largeMiB](const httplib::Request&, httplib::Response& response) {
        response.set_content("<!DOCTYPE html><html><body><script>"
                             "const row = '<p>' + 'text of a row, '.repeat(68) + '</p>';"
                             "document.body.innerHTML = row.repeat(" +
                                 std::to_string(largeMiB) + " * 1024);</script></body></html>",
                             "text/html");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);

    std::vector<std::string> addresses;
    for (int page = 0; page < pages; ++page) {
        addresses.push_back(origin + "/page/" + std::to_string(page));
    }
    Probe probe;
    QElapsedTimer start;
    start.start();
    zelmox::StartRenderEngine();
    std::printf("engine started in %lld ms (once a process)\n",
                static_cast<long long>(start.elapsed()));
    std::printf("%d pages that fetch their text, %d at once\n", pages,
                zelmox::PageRenderer::MostAtOnce);
    const Round first = RenderAll(addresses, probe);
    Report("first render", first, probe);
    const Round again = RenderAll(addresses, probe);
    Report("nothing changed", again, probe);
    version = 2;
    const Round changed = RenderAll(addresses, probe);
    Report("data changed", changed, probe);

    int differing = 0;
    for (int page = 0; page < pages; ++page) {
        differing += first.Results[page].Content != again.Results[page].Content ? 1 : 0;
    }
    std::printf("  text missing or failed: %d, %d, %d; same bytes unchanged: %d of %d\n",
                Wrong(first, 1), Wrong(again, 1), Wrong(changed, 2), pages - differing, pages);

    const Round large = RenderAll({origin + "/large"}, probe);
    const zelmox::RenderResult& document = large.Results.front();
    std::printf(
        "  one page of %d MiB: %s %lld bytes in %lld ms, longest stall %lld ms (busy %lld ms "
        "of it), peak memory %lld MB\n",
        largeMiB, document.Ok ? "ok," : qPrintable(document.Failure + ","),
        static_cast<long long>(document.Content.size()), static_cast<long long>(large.WallMs),
        static_cast<long long>(probe.LongestMs()), static_cast<long long>(probe.BusiestMs()),
        static_cast<long long>(probe.PeakBytes() >> 20));

    std::printf("in a session and without, in turns\n");
    CompareSession(addresses, sessionRounds, home.path(), probe);
    server.stop();
    serving.join();
    return 0;
}
