#pragma once

#include "core/base/Result.h"

#include <string>

namespace zelmox {

// A private temporary folder, removed with all it holds when this goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Why the folder could not be made; success when it was.
    const Result& Made() const { return made_; }
    // Ends with "/".
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    Result made_ = Result::Success();
};

} // namespace zelmox
