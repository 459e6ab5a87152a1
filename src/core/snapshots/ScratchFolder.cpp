/*
 * Makes a uniquely named directory under TMPDIR, or under /tmp when TMPDIR is unset or empty, and
 * removes it with its contents on destruction. A failure is kept in made_ and leaves the path
 * empty.
 */
#include "core/snapshots/ScratchFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace zelmox {

ScratchFolder::ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = (base != nullptr && *base != '\0' ? std::string(base) : "/tmp");
    pattern += "/zelmox-scratch-XXXXXX";
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable buffer that ends in a
    // null byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        made_ =
            Result::Failure("Cannot make a temporary folder: " + std::string(std::strerror(errno)));
        return;
    }
    path_ = std::string(name.data()) + "/";
}

ScratchFolder::~ScratchFolder() {
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

} // namespace zelmox
