/*
 * Runs another program to its end with its standard output and standard error sent to /dev/null,
 * and returns how long it took, its peak resident memory and its exit status. RunResult keeps its
 * defaults, with Status -1, when the spawn fails.
 */
#pragma once

#include "BestOf.h"

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace zelmox::bench {

struct RunResult {
    double WallMs = 0;
    long PeakKb = 0;
    // -1 also stands for a child that ended by a signal rather than by exiting.
    int Status = -1;
};

// Runs a program to its end with its output thrown away; wall time and peak memory of the child.
inline RunResult Run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    RunResult result;
    const auto start = Clock::now();
    pid_t child = 0;
    // posix_spawn does no PATH search, so the first argument must be a path to the program, as the
    // benches give.
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        result.WallMs = MillisecondsSince(start);
        // ru_maxrss is reported in kilobytes on Linux, which the field name assumes.
        result.PeakKb = usage.ru_maxrss;
        result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

} // namespace zelmox::bench
