/*
 * Applies a watch's scan rule to fetched content and writes the result onto its row. CheckRule
 * only computes; RecordFetchedContent then takes its outcome and changes the row, while
 * RecordFailedFetch marks a fetch that failed.
 */
#include "core/ScanRules.h"

#include "core/Digest.h"

namespace zelmox {

RuleOutcome CheckRule(const TWatch& watch, std::string_view content) {
    RuleOutcome outcome;
    // Types 0 and 1 compare a digest with the one stored in MD5, type 2 compares the length with
    // AfterSize, and type 3 takes ProcessKeywords' answer as it is.
    switch (watch.ScanType) {
    case ScanEntireFile:
        outcome.Digest = MD5Print(MD5String(content));
        outcome.Changed = outcome.Digest != watch.MD5;
        break;
    case ScanTextBetweenTags:
        outcome.Digest = ProcessNonTaggedContent(content);
        outcome.Changed = outcome.Digest != watch.MD5;
        break;
    case ScanSizeComparison:
        outcome.Changed = static_cast<std::int32_t>(content.size()) != watch.AfterSize;
        break;
    case ScanKeywords:
        outcome.Changed = ProcessKeywords(content, watch.Keyword);
        break;
    default:
        break;
    }
    return outcome;
}

void RecordFailedFetch(WatchRow& row, const Clock& clock) {
    row.Object.Changed = ChangedFailed;
    row.Object.Highlighted = false;
    row.Cells[ColSortKey] = StatusSortKey::Failed;
    row.Cells[ColLastCheck] = GetTimeStamp(clock);
}

bool RecordFetchedContent(WatchRow& row, const RuleOutcome& outcome, std::size_t contentLength,
                          const Clock& clock) {
    TWatchObject& object = row.Object;
    TWatch& watch = object.Watch;
    watch.LastScan = GetTimeStamp(clock);
    row.Cells[ColLastCheck] = GetTimeStamp(clock);
    // A row marked failed, or at any higher level, starts again from level 0 before this result
    // counts.
    if (object.Changed >= ChangedFailed) {
        object.Changed = 0;
        object.Highlighted = false;
    }
    // Read once, so that LastChange and the history entry carry one stamp.
    const std::string stamp = GetTimeStamp(clock);
    const bool changed = outcome.Changed;
    if (changed) {
        row.Cells[ColLastChange] = GetTimeStamp(clock);
        object.Highlighted = true;
        // At MaxChangeLevel the level stays; otherwise, say, 2 becomes 3 and the sort key follows
        // it. Other scan types leave MD5 as it was.
        if (object.Changed != MaxChangeLevel) {
            ++object.Changed;
        }
        row.Cells[ColSortKey] = StatusSortKey::ForChangeLevel(object.Changed);
        if (watch.ScanType == ScanEntireFile || watch.ScanType == ScanTextBetweenTags) {
            watch.MD5 = outcome.Digest;
        }
        // After becomes before, so type 2 next compares against this length.
        watch.BeforeSize = watch.AfterSize;
        watch.AfterSize = static_cast<std::int32_t>(contentLength);
        watch.BeforeChange = watch.LastChange;
        watch.LastChange = stamp;
        AddChangeHistory(object, stamp);
    }
    row.Cells[ColLastCheck] = GetTimeStamp(clock);
    return changed;
}

} // namespace zelmox
