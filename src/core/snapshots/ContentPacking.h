#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelmox {

// The largest content a stored version may unpack to: a fetched body is capped well below it, so
// a bigger claim is damage, never a page.
inline constexpr std::size_t MaxPackedContent = 256ULL * 1024 * 1024;

// Compresses content with zstd. With a base (an earlier version's content), what content shares
// with the base is stored as references to it, so that a page with small edits costs only its
// edits; unpacking then needs the same base. Empty when compression fails.
std::optional<std::string> PackContent(std::string_view content, std::string_view base = {});

// The content back, exactly size bytes; empty when the packed bytes do not give that.
std::optional<std::string> UnpackContent(std::string_view packed, std::size_t size,
                                         std::string_view base = {});
// The same into a string whose room is used again; false when the packed bytes do not give that.
bool UnpackContentInto(std::string& content, std::string_view packed, std::size_t size,
                       std::string_view base = {});

} // namespace zelmox
