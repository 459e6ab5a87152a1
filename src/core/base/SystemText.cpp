/*
 * Describes the running system. The name is the os-release PRETTY_NAME, or "Linux" when none is
 * found. The service pack is the kernel release text. The build is a number packed from that
 * release's first three numbers. SystemText joins the three.
 */
#include "core/base/SystemText.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <sys/utsname.h>

namespace zelmox {

namespace {

constexpr std::string_view PrettyNameKey = "PRETTY_NAME=";
// The distribution's own file first, then the one the system supplies when there is none.
constexpr std::array<const char*, 2> OsReleaseFiles = {"/etc/os-release", "/usr/lib/os-release"};

// A value as a shell would read it: in double quotes with backslash escapes, in single quotes
// literally, or bare.
std::string Unquote(std::string_view value) {
    // Unquoted text is returned whole. With quotes, the text stops at the closing quote or at the
    // end when none closes it.
    if (value.empty() || (value.front() != '"' && value.front() != '\'')) {
        return std::string(value);
    }
    const char quote = value.front();
    std::string text;
    for (std::size_t i = 1; i < value.size() && value[i] != quote; ++i) {
        // Inside double quotes a backslash keeps the next character literally; a trailing
        // backslash is kept.
        if (quote == '"' && value[i] == '\\' && i + 1 < value.size()) {
            ++i;
        }
        text += value[i];
    }
    return text;
}

std::string_view TrimmedLine(std::string_view line) {
    // Carriage returns are trimmed too, so files with CRLF line ends still match.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!line.empty() && blank(line.front())) {
        line.remove_prefix(1);
    }
    while (!line.empty() && blank(line.back())) {
        line.remove_suffix(1);
    }
    return line;
}

// The leading decimal number of the text, and how many characters it took.
std::size_t ReadNumber(std::string_view text, long long& number) {
    std::size_t length = 0;
    number = 0;
    // At most nine digits, so the value stays below 10^9.
    while (length < text.size() && length < 9 && text[length] >= '0' && text[length] <= '9') {
        number = number * 10 + (text[length] - '0');
        ++length;
    }
    return length;
}

std::string ReadOsRelease() {
    // The first file that opens wins, even when it holds no name.
    for (const char* path : OsReleaseFiles) {
        std::ifstream file(path);
        if (file) {
            std::ostringstream text;
            text << file.rdbuf();
            return text.str();
        }
    }
    return {};
}

} // namespace

std::string SystemText(const SystemVersion& system) {
    // Example: "Linux", "6.5.0" and build 394496 give "Linux 6.5.0 (Build 394496)".
    return system.Name + " " + system.ServicePack + " (Build " + std::to_string(system.Build) + ")";
}

std::string PrettyNameOf(std::string_view osRelease) {
    std::string name;
    while (!osRelease.empty()) {
        // find returns npos on the last line; min turns that into the line's end.
        const std::size_t end = std::min(osRelease.find('\n'), osRelease.size());
        const std::string_view line = TrimmedLine(osRelease.substr(0, end));
        osRelease.remove_prefix(std::min(end + 1, osRelease.size()));
        if (line.starts_with(PrettyNameKey)) {
            // A later PRETTY_NAME line overwrites an earlier one.
            name = Unquote(line.substr(PrettyNameKey.size()));
        }
    }
    return name;
}

// Example "6.5.0-14-generic": parts 6, 5, 0, stopping at "-". The code is 6*65536 + 5*256 + 0 =
// 394496. "5.15" gives 331520, and a release not starting with a digit gives 0.
long long KernelVersionCode(std::string_view release) {
    std::array<long long, 3> parts{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::size_t length = ReadNumber(release, parts[i]);
        if (length == 0) {
            if (i == 0) {
                return 0;
            }
            break;
        }
        release.remove_prefix(length);
        if (release.empty() || release.front() != '.') {
            break;
        }
        release.remove_prefix(1);
    }
    return parts[0] * 65536 + parts[1] * 256 + std::min(parts[2], 255LL);
}

SystemVersion RunningSystem() {
    SystemVersion system;
    system.Name = PrettyNameOf(ReadOsRelease());
    if (system.Name.empty()) {
        system.Name = "Linux";
    }
    utsname kernel{};
    // When uname fails, ServicePack stays empty and Build stays 0.
    if (uname(&kernel) == 0) {
        system.ServicePack = kernel.release;
        system.Build = KernelVersionCode(kernel.release);
    }
    return system;
}

} // namespace zelmox
