#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelmox {

// A session name names a folder of its own: short, one path component, nothing hidden.
inline constexpr std::size_t LongestSessionName = 64;
// The text a page must show is matched, not shown at length; a longer one is a mistake or a trap.
inline constexpr std::size_t LongestMustContain = 200;

// Why a session name cannot be used, in words for a message; empty when it can. Refused: empty,
// over 64 bytes, a path separator, a dot first, control characters, invalid UTF-8.
std::string SessionNameProblem(std::string_view name);

// The text as a watch keeps it in MustContain: control characters dropped, cut to 200 bytes
// without splitting a character.
std::string MustContainText(std::string_view text);

} // namespace zelmox
