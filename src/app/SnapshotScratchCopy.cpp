/*
 * Builds a temporary folder holding copies of the original, before and after snapshot files of
 * every watch in the model, so that a scan can run on the copies; a failure is kept in made_
 * rather than thrown.
 */
#include "app/SnapshotScratchCopy.h"

#include "core/list/SectionModel.h"
#include "core/snapshots/Snapshot.h"

#include <filesystem>

namespace zelmox {

SnapshotScratchCopy::SnapshotScratchCopy(const SectionModel& model, const std::string& folder) {
    // The temporary folder is made when the member is constructed; if that failed, nothing is
    // copied.
    if (!scratch_.isValid()) {
        made_ = Result::Failure("Cannot make a temporary folder: " +
                                scratch_.errorString().toStdString());
        return;
    }
    const std::string copies = Folder();
    for (int tab = 0; tab < model.TabCount(); ++tab) {
        const Section& section = model.Tab(tab);
        for (int row = 1; row < section.RowCount(); ++row) {
            if (!section.Row(row).HoldsWatch()) {
                continue;
            }
            const TWatch& watch = section.Row(row).Object.Watch;
            for (const std::string_view suffix : {SuffixOriginal, SuffixBefore, SuffixAfter}) {
                const std::string original = SnapshotFileName(folder, watch, suffix);
                std::error_code error;
                // A suffix with no file, or whose existence cannot be checked, is skipped rather
                // than treated as a failure.
                if (!std::filesystem::exists(original, error)) {
                    continue;
                }
                std::filesystem::copy_file(original, SnapshotFileName(copies, watch, suffix),
                                           std::filesystem::copy_options::overwrite_existing,
                                           error);
                if (error) {
                    // Copying stops at the first failure.
                    made_ = Result::Failure("Cannot copy \"" + original + "\": " + error.message());
                    return;
                }
            }
        }
    }
}

std::string SnapshotScratchCopy::Folder() const {
    return scratch_.path().toStdString() + "/";
}

} // namespace zelmox
