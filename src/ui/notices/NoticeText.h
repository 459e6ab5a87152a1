#pragma once

#include "core/list/SectionModel.h"
#include "workspace/DesktopNotice.h"

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace zelmox {

struct RowPlace;
class Workspace;

// Changed watches named in a notice, at most; the rest are counted.
constexpr std::size_t MostNamedChanges = 5;
// Of those, the first ones whose added words the notice quotes.
constexpr std::size_t MostQuotedChanges = 3;
// The characters of a name, or of a watch's added words, that one line of a notice shows.
constexpr std::size_t MostLineCharacters = 120;

// Text from a page or a list as one line of a notice: cut to `characters`, control characters as
// spaces and direction marks taken out, so that it can neither break the notice's lines nor turn
// its text around.
QString NoticeLine(std::string_view text, std::size_t characters = MostLineCharacters);

// One changed watch as a change notice names it; Before and After are its copies to quote words
// from, empty for a watch not quoted.
struct NamedChange {
    TWatch Watch;
    std::string Before;
    std::string After;
};

// What a change notice tells, gathered on the window's thread; the copies are read later, on a
// worker (ChangesNotice).
struct ChangesNoticeFacts {
    std::vector<NamedChange> Named;
    std::size_t Changes = 0;
    int LostCopies = 0;
    std::string SnapshotFolder;
    bool OffersActions = false;
};

// The facts of the workspace's last scan, which found changes.
ChangesNoticeFacts ScanChangesFacts(Workspace& workspace, bool offersActions);
// The same for given changes of a model, with no copies lost and none quoted.
ChangesNoticeFacts ChangesFacts(const SectionModel& model, const std::vector<RowPlace>& changes,
                                bool offersActions);

// "Change Detected!": the changed watches by name, the first ones with the words their change
// added, the rest counted, and a line for the copies that could not be saved. Reads the quoted
// watches' copies.
DesktopNotice ChangesNotice(const ChangesNoticeFacts& facts);
// The copies of this many changed watches could not be saved in the folder.
QString LostCopiesText(int watches, const std::string& folder);
// A page that failed as many scans in a row as the settings tell of, and why the last failed.
DesktopNotice FailingNotice(const TWatch& watch);
// A page told of as failing answered again.
DesktopNotice AnswersAgainNotice(const TWatch& watch);
// The failing notice in one line, for the status bar.
QString FailingLine(const TWatch& watch);
// The log of the last scan with a line for each watch whose last scan failed, and why, before
// the log's end line: "Failed: <address> (<n> scans in a row): <reason>". A manual watch is not
// scanned: a reason it kept is not the last scan's.
std::vector<std::string> LogWithFailures(std::vector<std::string> log, const SectionModel& model);

} // namespace zelmox
