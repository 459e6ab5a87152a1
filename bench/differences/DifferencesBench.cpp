// The differences window on large pages, as a user opens it: the window comes up at once and
// compares on a worker thread. A probe timer ticks every few milliseconds on the window's thread;
// the longest gap between two ticks is the longest stall the user would feel, and beside it the
// most processor time the thread used within one gap (on a busy machine the first includes time
// spent waiting for a processor). Measured: opening until the result shows, then the switch to the
// changed lines and back, steps through the changes (F8, F7) and a step to the last change, and
// closing. Peak memory is the process's. Run by hand:
//   build/bench/differences/differences_bench [page|letters|unrelated] [MiB=20]
//     page:      two pages of item lists, 1% of the items changed
//     letters:   two pages of a million one-letter lines (5 MiB), 1% of the lines changed
//     unrelated: two pages of a million one-letter lines with nothing in common but chance
#include "StallProbe.h"
#include "ui/viewers/TfrmDifferences.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>

namespace {

using zelmox::bench::StallProbe;

// Lines of an item list as a shop's page shows them, until the page has the size asked for.
std::string ItemPage(std::size_t bytes, std::mt19937& random, int changePercent) {
    std::uniform_int_distribution<int> percent(0, 99);
    std::string page = "<html><body>\n";
    for (int item = 0; page.size() < bytes; ++item) {
        const bool changed = percent(random) < changePercent;
        page += "<div class=\"item\"><a href=\"/item/" + std::to_string(item) + "\">Item " +
                std::to_string(item) + "</a> " + (changed ? "sold out" : "in stock") + ", price " +
                std::to_string(item % 97) + ".99</div>\n";
    }
    return page + "</body></html>\n";
}

// A million one-letter lines; where the percentage says so, another letter than the model's.
std::string LetterPage(const std::string& model, std::mt19937& random, int changePercent) {
    std::uniform_int_distribution<int> letter('a', 'z');
    std::uniform_int_distribution<int> percent(0, 99);
    std::string page;
    page.reserve(5'000'000);
    for (int line = 0; line < 1'000'000; ++line) {
        const char kept = model.empty() ? 'a' : model[static_cast<std::size_t>(line) * 5];
        page += percent(random) < changePercent ? static_cast<char>(letter(random)) : kept;
        page += "<br>";
    }
    return page;
}

std::string WriteTemporary(const std::string& folder, const char* name, const std::string& text) {
    const std::string path = folder + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The processor time of the whole process, every thread.
qint64 ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000LL +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

long PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void Report(const char* step, qint64 ms, const StallProbe& probe) {
    std::printf("  %-34s %6lld ms   longest stall %4lld ms (busy %4lld ms of it)\n", step,
                static_cast<long long>(ms), static_cast<long long>(probe.LongestMs()),
                static_cast<long long>(probe.BusiestMs()));
}

// Runs one step between two probe readings; the step's own time is part of the stall it causes.
template <typename Step> void Measure(const char* name, StallProbe& probe, Step step) {
    probe.Start();
    QElapsedTimer wall;
    wall.start();
    step();
    probe.Tick();
    const qint64 ms = wall.elapsed();
    // Let what the step posted run, and paint, while the probe watches.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    probe.Stop();
    Report(name, ms, probe);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const std::string kind = argc > 1 ? argv[1] : "page";
    const std::size_t bytes = static_cast<std::size_t>(argc > 2 ? std::atoi(argv[2]) : 20) << 20;

    std::mt19937 random(42);
    std::string before;
    std::string after;
    if (kind == "page") {
        before = ItemPage(bytes, random, 0);
        after = ItemPage(bytes, random, 1);
    } else {
        before = LetterPage({}, random, 100);
        after = LetterPage(before, random, kind == "letters" ? 1 : 100);
    }
    char pattern[] = "/tmp/zelmox-differences-bench-XXXXXX";
    const std::string folder = std::string(mkdtemp(pattern)) + "/";
    const zelmox::DifferenceRequest request{
        zelmox::PageVersion::Stored(WriteTemporary(folder, "before.html", before)),
        zelmox::PageVersion::Stored(WriteTemporary(folder, "after.html", after)),
        zelmox::SnapshotContent::Html};
    std::printf("Differences of %s: %zu and %zu bytes (peak memory before %ld MiB)\n", kind.c_str(),
                before.size(), after.size(), PeakMiB());
    before = {};
    after = {};

    StallProbe probe;
    const qint64 cpuBefore = ProcessCpuMs();
    QElapsedTimer wall;
    wall.start();
    probe.Start();
    auto window = std::make_unique<zelmox::TfrmDifferences>(request, "bench");
    QEventLoop untilCompared;
    QObject::connect(window.get(), &zelmox::TfrmDifferences::Compared, &untilCompared,
                     &QEventLoop::quit);
    window->show();
    untilCompared.exec();
    const qint64 shownMs = wall.elapsed();
    probe.Stop();
    Report("open until the result shows", shownMs, probe);
    std::printf("  (processor time of all threads %lld ms; peak memory now %ld MiB)\n",
                static_cast<long long>(ProcessCpuMs() - cpuBefore), PeakMiB());

    Measure("switch to the changed lines", probe, [&] { window->ShowChangedLinesOnly(true); });
    Measure("switch to the whole text", probe, [&] { window->ShowChangedLinesOnly(false); });
    Measure("50 steps with F8", probe, [&] {
        for (int i = 0; i < 50; ++i) {
            window->sbNextChangeClick();
            probe.Tick();
        }
    });
    Measure("a step to the last change", probe, [&] {
        while (window->findChild<QWidget*>("sbNextChange")->isEnabled()) {
            window->sbNextChangeClick();
            probe.Tick();
        }
    });
    Measure("a step back with F7", probe, [&] { window->sbPreviousChangeClick(); });
    Measure("close", probe, [&] { window.reset(); });
    std::printf("  peak memory %ld MiB\n", PeakMiB());
    std::filesystem::remove_all(folder);
    return 0;
}
