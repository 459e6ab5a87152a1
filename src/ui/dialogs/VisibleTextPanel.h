#pragma once

#include "core/filters/ChangingParts.h"
#include "core/list/Watch.h"
#include "scan/ContentFetch.h"

#include <QWidget>
#include <chrono>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zelmox {

class ChangingPartsSearch;

// The filters of a "Visible Text" watch: the region watched, the elements left out, the text
// ignored, whether link targets count, and a search for the parts of the page that change by
// themselves. A selector list or pattern that does not parse is refused where it is typed.
class VisibleTextPanel : public QWidget {
    Q_OBJECT

public:
    // address tells the page "Find changing parts" loads, and source where the watch's scans will
    // load it from (plain, rendered, in a session): the search loads it as they will.
    VisibleTextPanel(std::function<QString()> address, std::function<ContentSource&()> source,
                     QWidget* parent = nullptr);

    void Fill(const TWatch& watch);
    void ReadInto(TWatch& watch) const;
    TextFilters Filters() const;

    // What is wrong with the filters as they stand, naming the field; empty when nothing is.
    QString Problem() const;

    // The handlers, public for the tests that drive them.
    void sbAddIgnoreClick();
    void sbDelIgnoreClick();
    void bFindChangingPartsClick();
    void bUseProposalsClick();
    // Stops a search that runs; nothing it finds later is shown.
    void StopSearch();
    bool Searching() const { return search_ != nullptr; }

    // For tests: the wait between two loads of the search.
    void SetLoadGap(std::chrono::milliseconds gap) { loadGap_ = gap; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowProblem();
    void ShowStatus(const QString& text);
    // Lists the proposals, ticked; whether there are any.
    bool ListProposals(const FilterProposals& proposals);
    void ShowProposals(const FilterProposals& proposals);
    void SetFilters(const TextFilters& filters);
    void SetSearching(bool searching);

    std::function<QString()> address_;
    std::function<ContentSource&()> source_;
    std::chrono::milliseconds loadGap_{std::chrono::seconds(3)};
    QLineEdit* eRegion_;
    QLineEdit* eExclude_;
    QLineEdit* eIgnore_;
    QListWidget* lbIgnore_;
    QCheckBox* cbLinkTargets_;
    QPushButton* bFindChangingParts_;
    QLabel* lFilterError_;
    QLabel* lFindStatus_;
    QLabel* lProposals_ = nullptr;
    QListWidget* lbProposals_;
    QLabel* lStillDiffering_;
    QPushButton* bUseProposals_;
    // A pattern refused at its add, shown until the field changes.
    QString refusedPattern_;
    ChangingPartsSearch* search_ = nullptr;
};

} // namespace zelmox
