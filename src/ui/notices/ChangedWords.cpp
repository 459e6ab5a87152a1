#include "ui/notices/ChangedWords.h"

#include "core/base/LineText.h"
#include "core/diff/WordDiff.h"
#include "core/filters/FilteredText.h"
#include "core/filters/PlainText.h"
#include "core/filters/VisibleText.h"
#include "ui/notices/NoticeText.h"

#include <optional>

namespace zelmox {

namespace {

// The lines the differences view compares of one copy; none where the copy is gone or the
// filters find nothing on it.
std::optional<std::vector<std::string>> ComparedLinesOf(const TWatch& watch,
                                                        const std::string& path) {
    const std::string content = ReadWholeFile(path);
    if (content.empty()) {
        return std::nullopt;
    }
    if (watch.ScanType != ScanVisibleText) {
        return ComparedLines(content, ContentOf(watch.Address));
    }
    const FilteredPage filtered(content, {}, watch.Address, FiltersOf(watch));
    if (!filtered.Failure().empty()) {
        return std::nullopt;
    }
    return filtered.Lines();
}

} // namespace

QString FirstAddedWords(const TWatch& watch, const std::string& before, const std::string& after) {
    if (ContentOf(watch.Address) == SnapshotContent::Other) {
        return {};
    }
    const auto beforeLines = ComparedLinesOf(watch, before);
    const auto afterLines = ComparedLinesOf(watch, after);
    if (!beforeLines || !afterLines) {
        return {};
    }
    const TextDifference difference = CompareTexts(*beforeLines, *afterLines);
    // Enough to fill the line, and a little over to know that it was cut.
    std::string added;
    for (const DiffLine& line : difference.Lines) {
        for (const Segment& segment : line.Segments) {
            if (segment.Kind == Edit::Inserted) {
                added.append(segment.Text, 0, 4 * MostLineCharacters);
            }
            // Words apart in the text stay apart in the line.
            added += ' ';
        }
        if (added.size() > 4 * MostLineCharacters) {
            break;
        }
    }
    const std::string words = QString::fromStdString(added).simplified().toStdString();
    const bool cut = FirstCharacters(words, MostLineCharacters).size() < words.size();
    return cut ? NoticeLine(words) + QStringLiteral("…") : NoticeLine(words);
}

} // namespace zelmox
