#pragma once

#include "core/base/Result.h"

#include <QTemporaryDir>
#include <string>

namespace zelmox {

class SectionModel;

// A private copy of the snapshot files of a list's watches, for a scan whose findings are shown
// but not kept: the scan moves its copies along as it would the real ones, so that differences
// compare the page fetched now with the stored current copy, and the copy goes with this object.
class SnapshotScratchCopy {
public:
    SnapshotScratchCopy(const SectionModel& model, const std::string& folder);

    // Why the copy could not be made; success when it was.
    const Result& Made() const { return made_; }
    // The folder of the copies, ending in "/".
    std::string Folder() const;

private:
    QTemporaryDir scratch_;
    Result made_ = Result::Success();
};

} // namespace zelmox
