/*
 * Builds the text of the desktop notices and the failure lines of the scan log. Facts are gathered
 * first, on the window's thread (ChangesFacts, ScanChangesFacts), and ChangesNotice later reads
 * the quoted copies; every name, folder or reason passes through NoticeLine, so a notice line can
 * neither be broken nor turned around by it.
 */
#include "ui/notices/NoticeText.h"

#include "core/base/LineText.h"
#include "core/rules/ScanRules.h"
#include "core/snapshots/Snapshot.h"
#include "scan/ScanLog.h"
#include "ui/notices/ChangedWords.h"
#include "workspace/Workspace.h"

namespace zelmox {

namespace {

// A folder gets a longer cut than the 120-character default for names.
constexpr std::size_t MostFolderCharacters = 500;

// Marks that turn the direction of the text after them: a name could make the rest of the notice
// read backwards.
bool IsDirectionMark(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

QString WatchName(const TWatch& watch) {
    // An unnamed watch is shown by its address.
    return NoticeLine(watch.Description.empty() ? watch.Address : watch.Description);
}

} // namespace

QString NoticeLine(std::string_view text, std::size_t characters) {
    // Cutting comes before the direction marks are removed, so the result can be shorter than
    // `characters`.
    const QString line =
        QString::fromStdString(ControlsToSpaces(FirstCharacters(text, characters)));
    QString kept;
    kept.reserve(line.size());
    // Working by code point keeps characters outside the basic plane whole.
    for (const char32_t c : line.toUcs4()) {
        if (!IsDirectionMark(c)) {
            kept += QString::fromUcs4(&c, 1);
        }
    }
    return kept;
}

ChangesNoticeFacts ChangesFacts(const SectionModel& model, const std::vector<RowPlace>& changes,
                                bool offersActions) {
    ChangesNoticeFacts facts;
    facts.Changes = changes.size();
    facts.OffersActions = offersActions;
    // Only the first MostNamedChanges are named; their copy paths stay empty here, so none is
    // quoted.
    for (std::size_t i = 0; i < changes.size() && i < MostNamedChanges; ++i) {
        facts.Named.push_back({model.Tab(changes[i].Tab).Row(changes[i].Row).Object.Watch, {}, {}});
    }
    return facts;
}

ChangesNoticeFacts ScanChangesFacts(Workspace& workspace, bool offersActions) {
    ChangesNoticeFacts facts =
        ChangesFacts(workspace.Model(), workspace.ScanChanges(), offersActions);
    facts.LostCopies = workspace.SnapshotFailures();
    facts.SnapshotFolder = workspace.SnapshotFolder();
    // With 7 changes, 5 are named, the first 3 get copy paths and the notice ends in "and 2 more".
    for (std::size_t i = 0; i < facts.Named.size() && i < MostQuotedChanges; ++i) {
        NamedChange& named = facts.Named[i];
        named.Before = SnapshotFileName(facts.SnapshotFolder, named.Watch, SuffixBefore);
        named.After = SnapshotFileName(facts.SnapshotFolder, named.Watch, SuffixAfter);
    }
    return facts;
}

DesktopNotice ChangesNotice(const ChangesNoticeFacts& facts) {
    QStringList lines;
    for (const NamedChange& named : facts.Named) {
        // A watch with no copy paths is never read, only named.
        const QString words = named.Before.empty()
                                  ? QString()
                                  : FirstAddedWords(named.Watch, named.Before, named.After);
        // With no added words, or none found, the line is the name alone.
        lines << (words.isEmpty() ? WatchName(named.Watch)
                                  : WatchName(named.Watch) + QStringLiteral(": ") + words);
    }
    if (facts.Changes > facts.Named.size()) {
        lines << QStringLiteral("and %1 more").arg(facts.Changes - facts.Named.size());
    }
    if (facts.LostCopies > 0) {
        lines << LostCopiesText(facts.LostCopies, facts.SnapshotFolder);
    }
    return {NoticeKind::Changes, QStringLiteral("Change Detected!"), lines.join('\n'),
            facts.OffersActions};
}

QString LostCopiesText(int watches, const std::string& folder) {
    const QString shown = NoticeLine(folder, MostFolderCharacters);
    // The count picks the singular or plural wording.
    return (watches == 1 ? QStringLiteral("The copies of 1 changed watch")
                         : QStringLiteral("The copies of %1 changed watches").arg(watches)) +
           QStringLiteral(" could not be saved in \"%1\": see the log window.").arg(shown);
}

DesktopNotice FailingNotice(const TWatch& watch) {
    return {NoticeKind::Failing, QStringLiteral("A page keeps failing"),
            WatchName(watch) +
                (watch.Failures == 1
                     ? QStringLiteral("\nFailed 1 scan in a row: ")
                     : QStringLiteral("\nFailed %1 scans in a row: ").arg(watch.Failures)) +
                NoticeLine(LastFailureReason(watch)),
            false};
}

DesktopNotice AnswersAgainNotice(const TWatch& watch) {
    return {NoticeKind::AnswersAgain, QStringLiteral("A page answers again"), WatchName(watch),
            false};
}

std::vector<std::string> LogWithFailures(std::vector<std::string> log, const SectionModel& model) {
    std::vector<std::string> failures;
    // One line per watch that FailedWatches returns, with controls turned to spaces so that each
    // stays one log line.
    for (const TWatch* watch : FailedWatches(model)) {
        failures.push_back("Failed: " + ControlsToSpaces(watch->Address) + " (" +
                           std::to_string(watch->Failures) +
                           (watch->Failures == 1 ? " scan" : " scans") +
                           " in a row): " + ControlsToSpaces(LastFailureReason(*watch)));
    }
    // If the log ends in ScanLog::EndLine, the failures go in ahead of its last two lines;
    // otherwise they are appended.
    const bool ended = log.size() >= 2 && log.back() == ScanLog::EndLine;
    log.insert(ended ? log.end() - 2 : log.end(), failures.begin(), failures.end());
    return log;
}

QString FailingLine(const TWatch& watch) {
    // The name and the reason run together on one line unless something parts them.
    return QStringLiteral("A page keeps failing: ") +
           FailingNotice(watch).Body.replace('\n', QStringLiteral(" - "));
}

} // namespace zelmox
