// The visible text of hostile pages as large as a fetch may bring (64 MiB): pages crafted to make
// the parser slow, deep or hungry, plus one ordinary large page to compare them with.
//
//   hostile_bench [--signed-out] [MIB] [KIND...]
//
// With --signed-out the scan's sign-in check is timed instead, at its dearest: a watch with a
// session and a Must contain text that no page holds, so that the page is searched for a password
// field and its visible text for the text, end to end.
// Every page is about MIB mebibytes (default 64); naming kinds runs only those. Each page is
// built and read in a process of its own, so that one page's peak memory is not another's and a
// page that crashes the reader or runs past the time limit is reported rather than ending the run.
// Peak memory is the growth of the process's resident set over what it held with the page built,
// so it counts the reader's own work only. The target: at most 0.2 s per MiB and a peak of at
// most 8 times the page. The time is judged on the processor time the reading took, which other
// programs competing for the machine disturb less than the time on the clock (both are shown).

#include "core/filters/VisibleText.h"
#include "core/rules/SignedOut.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double MiB = 1024.0 * 1024.0;
constexpr double TargetSecondsPerMiB = 0.2;
constexpr double TargetPeakPerPage = 8.0;
// A page still being read after ten times its target time, and at least a minute, is reported
// as not finishing.
constexpr double TimeLimitFactor = 10.0;
constexpr unsigned MinimumTimeLimitSeconds = 60;

// A page of a repeated piece, bracketed by a head and a tail, of about the given size.
std::string Repeated(std::size_t bytes, const std::string& head, const std::string& piece,
                     const std::string& tail) {
    std::string page = head;
    page.reserve(bytes + tail.size());
    while (page.size() + piece.size() + tail.size() <= bytes) {
        page += piece;
    }
    return page + tail;
}

std::string OneTagWithAttributes(std::size_t bytes) {
    std::string page = "<html><body><p";
    page.reserve(bytes);
    for (long n = 0; page.size() + 20 < bytes; ++n) {
        page += " a" + std::to_string(n) + "=\"v\"";
    }
    return page + ">text</p></body></html>";
}

// Sections of headings, paragraphs with links and emphasis, lists and tables, as a large
// document site would serve.
std::string OrdinaryPage(std::size_t bytes) {
    static const char* const words[] = {"market", "council", "weather", "river",  "library",
                                        "season", "report",  "station", "garden", "street",
                                        "bridge", "concert", "harbour", "museum", "school"};
    std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Archive</title>"
                       "<style>body{font:14px sans-serif}</style></head><body><div id=\"main\">";
    page.reserve(bytes + 1024);
    unsigned state = 12345;
    const auto word = [&state] {
        state = state * 1103515245u + 12345u;
        return words[(state >> 16) % (sizeof words / sizeof *words)];
    };
    for (int section = 0; page.size() + 4096 < bytes; ++section) {
        page += "<div class=\"section\"><h2 id=\"s" + std::to_string(section) + "\">" + word() +
                " " + word() + "</h2>\n";
        for (int p = 0; p < 4; ++p) {
            page += "<p class=\"text\">";
            for (int w = 0; w < 40; ++w) {
                page += w % 9 == 4
                            ? "<a href=\"/" + std::string(word()) + ".html\">" + word() + "</a> "
                        : w % 7 == 3 ? "<em>" + std::string(word()) + "</em> "
                                     : std::string(word()) + " ";
            }
            page += "</p>\n";
        }
        page += "<ul>";
        for (int item = 0; item < 5; ++item) {
            page += "<li><span>" + std::string(word()) + "</span> " + word() + "</li>";
        }
        page += "</ul><table><tr><th>" + std::string(word()) + "</th><th>" + word() + "</th></tr>";
        for (int row = 0; row < 4; ++row) {
            page +=
                "<tr><td>" + std::string(word()) + "</td><td>" + std::to_string(row) + "</td></tr>";
        }
        page += "</table></div>\n";
    }
    return page + "</div></body></html>\n";
}

// Formatting elements with attributes, three of each kind, opened inside a block that a parser
// then ends (by its end tag, or for a paragraph by the next one) and reopens them after it.
std::string Formatting(const std::string& block) {
    std::string open = "<" + block + ">";
    for (const char* tag : {"b", "i", "u", "s", "em", "strong", "code", "tt", "small", "big",
                            "font", "strike", "nobr"}) {
        for (int copy = 0; copy < 3; ++copy) {
            open += "<" + std::string(tag) + " class=\"c" + std::to_string(copy) + "\">";
        }
    }
    return open;
}

struct PageKind {
    const char* Name;
    std::function<std::string(std::size_t)> Build;
};

std::vector<PageKind> Kinds() {
    const std::string body = "<html><body>";
    const std::string end = "</body></html>";
    return {
        {"unmatched-end-tags", [=](std::size_t n) { return Repeated(n, body, "<div></x>", end); }},
        {"deep-nesting", [=](std::size_t n) { return Repeated(n, body, "<div>", "deep" + end); }},
        {"deep-inline", [=](std::size_t n) { return Repeated(n, body, "<b><i>", "deep" + end); }},
        {"attribute-flood", OneTagWithAttributes},
        {"br-flood", [=](std::size_t n) { return Repeated(n, body, "<br>", end); }},
        {"p-flood", [=](std::size_t n) { return Repeated(n, body, "<p>", end); }},
        {"empty-inline-flood", [=](std::size_t n) { return Repeated(n, body, "<b></b>", end); }},
        {"comment-flood", [=](std::size_t n) { return Repeated(n, body, "<!---->", end); }},
        {"bogus-comment-flood", [=](std::size_t n) { return Repeated(n, body, "<?>", end); }},
        {"self-closed-flood", [=](std::size_t n) { return Repeated(n, body, "<span/>", end); }},
        {"cell-flood",
         [=](std::size_t n) { return Repeated(n, body + "<table><tr>", "<td>x", end); }},
        {"link-flood",
         [=](std::size_t n) { return Repeated(n, body, "<a href=\"/x\">y</a>", end); }},
        {"reopened-formatting",
         [=](std::size_t n) {
             return Repeated(n, body + Formatting("div") + "</div>", "<p>x", end);
         }},
        {"reopened-by-paragraphs",
         [=](std::size_t n) { return Repeated(n, body + Formatting("p"), "<p>x", end); }},
        {"less-than-flood", [=](std::size_t n) { return Repeated(n, body + "<p>", "<<", end); }},
        {"raw-less-than-flood",
         [=](std::size_t n) { return Repeated(n, body + "<plaintext>", "<a", ""); }},
        {"one-50MB-line",
         [=](std::size_t n) {
             return Repeated(std::min<std::size_t>(n, 50 * 1024 * 1024), body + "<p>", "word ",
                             "</p>" + end);
         }},
        {"million-one-letter-lines",
         [](std::size_t) { return Repeated(2'000'000, "", "a\n", ""); }},
        {"letter-br-flood", [=](std::size_t n) { return Repeated(n, body, "a<br>", end); }},
        {"ordinary-large-page", OrdinaryPage},
    };
}

long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) {
            return std::atol(line.c_str() + std::string(field).size());
        }
    }
    return 0;
}

double CpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Figures {
    double Bytes = 0;
    double Seconds = 0;
    double CpuSeconds = 0;
    double PeakGrowth = 0;
    std::size_t Lines = 0;
    bool SignedOut = false;
};

bool checkSignIn = false;

// Runs in the child process: builds the page, then reads it.
Figures Measure(const PageKind& kind, std::size_t bytes) {
    const std::string page = kind.Build(bytes);
    // Resets the high-water mark of the resident set to what the process holds now.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKiB("VmRSS:");
    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const std::size_t lines = checkSignIn ? 0 : zelmox::VisibleLines(page).size();
    const bool signedOut =
        checkSignIn &&
        !zelmox::SignedOutFailure({true, "a text that no page holds"}, page, "text/html", [] {
             return "<p>member</p>";
         }).empty();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {static_cast<double>(page.size()),
            seconds,
            CpuSeconds() - cpuStart,
            static_cast<double>(StatusKiB("VmHWM:") - before) * 1024.0,
            lines,
            signedOut};
}

// Why a child process that reported nothing ended.
std::string HowItEnded(int status) {
    if (!WIFSIGNALED(status)) {
        return "failed";
    }
    return WTERMSIG(status) == SIGALRM ? "did not finish in time"
                                       : "ended by signal " + std::to_string(WTERMSIG(status));
}

void Run(const PageKind& kind, std::size_t bytes) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        ::alarm(std::max(MinimumTimeLimitSeconds,
                         static_cast<unsigned>(TimeLimitFactor * TargetSecondsPerMiB *
                                               static_cast<double>(bytes) / MiB)));
        const Figures figures = Measure(kind, bytes);
        const bool written = ::write(pipeEnds[1], &figures, sizeof figures) == sizeof figures;
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    Figures figures;
    const bool read = ::read(pipeEnds[0], &figures, sizeof figures) == sizeof figures;
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!read) {
        std::printf("%-26s %s\n", kind.Name, HowItEnded(status).c_str());
        return;
    }
    const double mib = figures.Bytes / MiB;
    const double cpuPerMiB = figures.CpuSeconds / mib;
    const double ratio = figures.PeakGrowth / figures.Bytes;
    const std::string found = checkSignIn ? (figures.SignedOut ? "signed out" : "signed in")
                                          : std::to_string(figures.Lines) + " lines";
    std::printf("%-26s %6.2f MiB %7.3f s %6.4f s/MiB (cpu %6.4f s/MiB) %7.1f MiB peak "
                "(%4.2fx) %14s%s\n",
                kind.Name, mib, figures.Seconds, figures.Seconds / mib, cpuPerMiB,
                figures.PeakGrowth / MiB, ratio, found.c_str(),
                cpuPerMiB <= TargetSecondsPerMiB && ratio <= TargetPeakPerPage ? ""
                                                                               : "  OVER TARGET");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    checkSignIn = argc > 1 && std::string(argv[1]) == "--signed-out";
    if (checkSignIn) {
        --argc;
        ++argv;
    }
    const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
    const std::vector<std::string> wanted(argv + std::min(argc, 2), argv + argc);
    std::printf("target: %.1f s/MiB, peak at most %.0fx the page\n", TargetSecondsPerMiB,
                TargetPeakPerPage);
    std::fflush(stdout);
    for (const PageKind& kind : Kinds()) {
        if (wanted.empty() || std::find(wanted.begin(), wanted.end(), kind.Name) != wanted.end()) {
            Run(kind, mib * 1024 * 1024);
        }
    }
    return 0;
}
