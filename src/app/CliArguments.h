#pragma once

#include "core/filters/FilteredText.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zelmox {

enum class CliCommand {
    Help,
    Scan,
    Import,
    Export,
    List,
    Add,
    Text,
    Learn,
    Set,
    Remove,
    History,
    Show,
    Diff,
    Login
};

// How many loads learn compares, at most, and how many seconds it waits between two, at most: a
// mistyped number must not keep a script waiting for hours.
inline constexpr int MostLearnFetches = 10;
inline constexpr int LongestLearnWait = 600;

// A command line of zelmox-cli, taken apart.
struct CliArguments {
    CliCommand Command = CliCommand::Help;
    std::string File;
    std::string Second; // the LIST of import, the OUT of export
    // The page of add, text, learn and login.
    std::string Address;
    std::string DataDir;
    // The WATCH of set, remove, history, show and diff: an address, or "#N" for the N-th watch of
    // list.
    std::string Watch;
    // The kept versions show and diff take, numbered from 1 for the oldest; 0 for the default.
    int Version = 0;
    int From = 0;
    int To = 0;
    int Jobs = 64;
    int PerHost = 4;
    int LockWaitSeconds = 60;
    bool NoSave = false;
    bool Diff = false;
    bool Notify = false;
    int ScanType = 0;
    int SeenBefore = 0;
    bool NamesOnly = false;
    bool Append = false;
    std::string Description;
    std::vector<std::string> Keywords;
    // Every selector and pattern here parses: the command line is refused otherwise.
    TextFilters Filters;
    bool Render = false;
    // The session the page renders in, or the SESSION of login (a name the session rules allow);
    // empty for none.
    std::string Session;
    // Text the watch's page must show, as the watch keeps it.
    std::string MustContain;
    int Fetches = 3;
    int WaitSeconds = 3;
    // --every: minutes, 0 for the settings' interval.
    std::int32_t Every = 0;
    // scan --due: only the watches whose time has come.
    bool Due = false;
    // The options given, so that set changes only those.
    std::set<std::string> Given;
};

// The arguments after the program name; nothing with a message in error when they are not a
// valid command line.
std::optional<CliArguments> ParseCliArguments(const std::vector<std::string>& arguments,
                                              std::string& error);

extern const char* const CliUsage;
// What follows the message of a wrong command line, in place of the usage that would bury it.
extern const char* const CliHelpHint;

} // namespace zelmox
