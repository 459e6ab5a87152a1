#include "render/MemoryWatch.h"

#include <QWebEnginePage>
#include <array>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace zelmox {

MemoryWatch::MemoryWatch(const QWebEnginePage& page, qint64 limitBytes)
    : page_(page), limitBytes_(limitBytes) {
    connect(&poll_, &QTimer::timeout, this, &MemoryWatch::Check);
    poll_.start(PollMs);
}

void MemoryWatch::Check() {
    const qint64 pid = page_.renderProcessPid();
    // No process yet, or one that is not ours to end.
    if (pid <= 0 || pid == ::getpid()) {
        return;
    }
    if (ResidentBytes(pid) > limitBytes_) {
        poll_.stop();
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        emit Exceeded();
    }
}

qint64 ResidentBytes(qint64 pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/statm";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    // "size resident shared text lib data dt", in pages: a line of a few dozen bytes.
    std::array<char, 128> text{};
    const ssize_t count = ::read(fd, text.data(), text.size() - 1);
    ::close(fd);
    long long pages = 0;
    long long resident = 0;
    if (count <= 0 || std::sscanf(text.data(), "%lld %lld", &pages, &resident) != 2) {
        return -1;
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

} // namespace zelmox
