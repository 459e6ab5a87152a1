#pragma once

#include <string>
#include <utility>

namespace zelmox {

// What an operation that can fail came to: done, failed with the message a user reads, or refused
// because the list is busy (a scan, an add or an import runs), in which case nothing changed. The
// caller decides how to show it: a dialog or a notice in the window, a line on standard error and
// an exit status from the command line.
struct Result {
    bool Ok = true;
    bool RefusedWhileBusy = false;
    std::string Error;

    static Result Success() { return {}; }
    static Result Failure(std::string message) { return {false, false, std::move(message)}; }
    static Result Busy() { return {false, true, {}}; }
};

} // namespace zelmox
