/*
 * Edits the text filters of a "Visible Text" watch and searches the page for parts that change by
 * themselves. Fill and SetFilters put a watch's filters into the controls, and Filters and
 * ReadInto read them back from what the controls show now. Problem checks both selector fields and
 * the ignore list, plus any pattern refused when it was added, and ShowProblem shows the first
 * fault in the red label. "Find changing parts" starts a ChangingPartsSearch whose Found or Failed
 * signal ends it. Its proposals are listed ticked, and "Use ticked" merges the ticked ones into
 * the filters.
 */
#include "ui/dialogs/VisibleTextPanel.h"

#include "core/base/LineText.h"
#include "core/filters/IgnorePatterns.h"
#include "core/filters/SelectorList.h"
#include "ui/common/Buttons.h"
#include "ui/common/DisplayText.h"
#include "ui/common/FieldLabel.h"
#include "ui/dialogs/ChangingPartsSearch.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace zelmox {

namespace {

// A proposal comes from a page: what its list shows is cut and free of control characters.
constexpr std::size_t ShownProposalCharacters = 120;
// Item text is cut and has its control characters turned to spaces, so the full value is kept
// under ValueRole. IsSelectorRole tells whether the value goes to Exclude or to Ignore.
constexpr int ValueRole = Qt::UserRole;
constexpr int IsSelectorRole = Qt::UserRole + 1;

// An empty error string means the field's text parses as a selector list, and the result is then
// an empty QString, which Problem skips.
QString SelectorProblem(const QString& field, const QLineEdit& edit) {
    const std::string error = SelectorListError(StoreText(edit.text()));
    return error.empty() ? QString()
                         : QStringLiteral("The selector list in \"%1\" is refused: %2")
                               .arg(field, ShowText(error));
}

// Same rule as SelectorProblem: an empty error gives an empty problem.
QString PatternProblem(const std::string& error) {
    return error.empty() ? QString()
                         : QStringLiteral("The pattern for \"Ignore text matching\" is refused: ") +
                               ShowText(error);
}

// The shown text is the kind prefix plus at most the first 120 characters: a 300-character
// selector shows as "Leave out: " followed by its first 120. Every proposal starts ticked, so "Use
// ticked" takes all of them unless the user unticks some.
void AddProposal(QListWidget& list, const QString& kind, const std::string& value, bool selector) {
    auto* item = new QListWidgetItem(
        kind + ShowText(ControlsToSpaces(FirstCharacters(value, ShownProposalCharacters))));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    item->setData(ValueRole, QByteArray::fromStdString(value));
    item->setData(IsSelectorRole, selector);
    list.addItem(item);
}

} // namespace

VisibleTextPanel::VisibleTextPanel(std::function<QString()> address,
                                   std::function<ContentSource&()> source, QWidget* parent)
    : QWidget(parent), address_(std::move(address)), source_(std::move(source)),
      eRegion_(new QLineEdit), eExclude_(new QLineEdit), eIgnore_(new QLineEdit),
      lbIgnore_(new QListWidget),
      cbLinkTargets_(new QCheckBox(QStringLiteral("Include lin&k targets"))),
      bFindChangingParts_(MakePushButton(QStringLiteral("bFindChangingParts"),
                                         QStringLiteral("&Find changing parts"))),
      lFilterError_(new QLabel), lFindStatus_(new QLabel), lbProposals_(new QListWidget),
      lStillDiffering_(new QLabel), bUseProposals_(MakePushButton(QStringLiteral("bUseProposals"),
                                                                  QStringLiteral("&Use ticked"))) {
    setObjectName(QStringLiteral("pFilters"));
    eRegion_->setObjectName(QStringLiteral("eRegion"));
    eRegion_->setPlaceholderText(QStringLiteral("the whole page"));
    eExclude_->setObjectName(QStringLiteral("eExclude"));
    eExclude_->setPlaceholderText(QStringLiteral("CSS selectors, e.g. #clock, .ads"));
    eIgnore_->setObjectName(QStringLiteral("eIgnore"));
    // eventFilter catches Enter in this field so that it adds the pattern.
    eIgnore_->installEventFilter(this);
    lbIgnore_->setObjectName(QStringLiteral("lbIgnore"));
    lbIgnore_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cbLinkTargets_->setObjectName(QStringLiteral("cbLinkTargets"));
    lFilterError_->setObjectName(QStringLiteral("lFilterError"));
    lFilterError_->setWordWrap(true);
    lFilterError_->setTextFormat(Qt::PlainText);
    QPalette warning = lFilterError_->palette();
    warning.setColor(QPalette::WindowText, Qt::red);
    lFilterError_->setPalette(warning);
    // Hidden until ShowProblem has a message to show.
    lFilterError_->hide();
    lFindStatus_->setObjectName(QStringLiteral("lFindStatus"));
    lFindStatus_->setWordWrap(true);
    lFindStatus_->setTextFormat(Qt::PlainText);
    lFindStatus_->hide();
    lStillDiffering_->setObjectName(QStringLiteral("lStillDiffering"));
    lStillDiffering_->setWordWrap(true);
    lStillDiffering_->setTextFormat(Qt::PlainText);
    lStillDiffering_->hide();
    lbProposals_->setObjectName(QStringLiteral("lbProposals"));
    lbProposals_->setSelectionMode(QAbstractItemView::NoSelection);
    QPushButton* add = MakePushButton(QStringLiteral("sbAddIgnore"), QStringLiteral("add"));
    QPushButton* remove = MakePushButton(QStringLiteral("sbDelIgnore"), QStringLiteral("remove"));
    // Assigned here rather than in the initializer list, but it must exist before ListProposals
    // below toggles its visibility.
    lProposals_ = LabelFor(QStringLiteral("Propos&ed filters"), lbProposals_);
    lProposals_->setObjectName(QStringLiteral("lProposals"));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setVerticalSpacing(4);
    layout->addWidget(LabelFor(QStringLiteral("&Watch only"), eRegion_), 0, 0);
    layout->addWidget(eRegion_, 0, 1, 1, 2);
    layout->addWidget(LabelFor(QStringLiteral("&Leave out"), eExclude_), 1, 0);
    layout->addWidget(eExclude_, 1, 1, 1, 2);
    layout->addWidget(LabelFor(QStringLiteral("&Ignore text matching"), eIgnore_), 2, 0);
    layout->addWidget(eIgnore_, 2, 1);
    layout->addWidget(add, 2, 2);
    layout->addWidget(LabelFor(QStringLiteral("Ignored &patterns"), lbIgnore_), 3, 0, Qt::AlignTop);
    layout->addWidget(lbIgnore_, 3, 1);
    layout->addWidget(remove, 3, 2, Qt::AlignTop);
    layout->addWidget(cbLinkTargets_, 4, 0, 1, 2);
    layout->addWidget(bFindChangingParts_, 4, 1, 1, 2, Qt::AlignRight);
    layout->addWidget(lFilterError_, 5, 0, 1, 3);
    layout->addWidget(lFindStatus_, 6, 0, 1, 3);
    layout->addWidget(lProposals_, 7, 0, Qt::AlignTop);
    layout->addWidget(lbProposals_, 7, 1);
    layout->addWidget(bUseProposals_, 7, 2, Qt::AlignTop);
    layout->addWidget(lStillDiffering_, 8, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(3, 1);
    layout->setRowStretch(7, 1);
    // With no proposals, this hides the proposal label, list and button and the still-differing
    // text at start.
    ListProposals({});

    connect(eRegion_, &QLineEdit::textChanged, this, &VisibleTextPanel::ShowProblem);
    connect(eExclude_, &QLineEdit::textChanged, this, &VisibleTextPanel::ShowProblem);
    // Any edit of the pattern field drops the refusal, so the message only stays while the refused
    // text is unchanged.
    connect(eIgnore_, &QLineEdit::textChanged, this, [this] {
        refusedPattern_.clear();
        ShowProblem();
    });
    connect(add, &QPushButton::clicked, this, &VisibleTextPanel::sbAddIgnoreClick);
    connect(remove, &QPushButton::clicked, this, &VisibleTextPanel::sbDelIgnoreClick);
    connect(bFindChangingParts_, &QPushButton::clicked, this,
            &VisibleTextPanel::bFindChangingPartsClick);
    connect(bUseProposals_, &QPushButton::clicked, this, &VisibleTextPanel::bUseProposalsClick);
}

bool VisibleTextPanel::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the pattern field adds the pattern and is not passed on to OK.
    if (watched == eIgnore_ && event->type() == QEvent::KeyPress) {
        // The KeyPress check above makes this event a QKeyEvent.
        const int key = static_cast<const QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            sbAddIgnoreClick();
            // Returning true consumes the key, so the dialog's default button does not also get
            // it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VisibleTextPanel::Fill(const TWatch& watch) {
    SetFilters(FiltersOf(watch));
}

// setText on the fields emits textChanged, but clearing and filling lbIgnore_ does not, so the
// problem is rechecked at the end.
void VisibleTextPanel::SetFilters(const TextFilters& filters) {
    eRegion_->setText(ShowText(filters.Region));
    eExclude_->setText(ShowText(filters.Exclude));
    lbIgnore_->clear();
    for (const std::string& pattern : filters.Ignore) {
        lbIgnore_->addItem(ShowText(pattern));
    }
    cbLinkTargets_->setChecked(filters.LinkTargets);
    ShowProblem();
}

// Reads the controls as they stand, not the stored watch; Ignore keeps the list's order.
TextFilters VisibleTextPanel::Filters() const {
    TextFilters filters;
    filters.Region = StoreText(eRegion_->text());
    filters.Exclude = StoreText(eExclude_->text());
    for (int i = 0; i < lbIgnore_->count(); ++i) {
        filters.Ignore.push_back(StoreText(lbIgnore_->item(i)->text()));
    }
    filters.LinkTargets = cbLinkTargets_->isChecked();
    return filters;
}

void VisibleTextPanel::ReadInto(TWatch& watch) const {
    const TextFilters filters = Filters();
    watch.Region = filters.Region;
    watch.Exclude = filters.Exclude;
    watch.Ignore = filters.Ignore;
    // The watch keeps LinkTargets as 1 or 0.
    watch.LinkTargets = filters.LinkTargets ? 1 : 0;
}

// The order decides which single message is shown: "Watch only", then "Leave out", then the ignore
// list as a whole, then a pattern refused at its add. The first non-empty one is returned.
QString VisibleTextPanel::Problem() const {
    for (const QString& problem :
         {SelectorProblem(QStringLiteral("Watch only"), *eRegion_),
          SelectorProblem(QStringLiteral("Leave out"), *eExclude_),
          PatternProblem(IgnoreListError(Filters().Ignore)), refusedPattern_}) {
        if (!problem.isEmpty()) {
            return problem;
        }
    }
    return {};
}

void VisibleTextPanel::ShowProblem() {
    const QString problem = Problem();
    lFilterError_->setText(problem);
    lFilterError_->setVisible(!problem.isEmpty());
}

void VisibleTextPanel::sbAddIgnoreClick() {
    const QString pattern = eIgnore_->text();
    // An empty field adds nothing and shows no message.
    if (pattern.isEmpty()) {
        return;
    }
    // The list is checked as it would be with the new pattern appended; lbIgnore_ itself is
    // changed only once both checks pass.
    std::vector<std::string> patterns = Filters().Ignore;
    patterns.push_back(StoreText(pattern));
    // The new pattern's own fault first: a list that was full says so only when it is sound.
    std::string error = IgnorePatternError(patterns.back());
    if (error.empty()) {
        error = IgnoreListError(patterns);
    }
    // The field keeps the refused text so it can be edited; clearing refusedPattern_ waits for its
    // next change.
    if (!error.empty()) {
        refusedPattern_ = PatternProblem(error);
        ShowProblem();
        return;
    }
    // Clearing a non-empty field emits textChanged, whose handler drops refusedPattern_ and reruns
    // ShowProblem against the longer list.
    lbIgnore_->addItem(pattern);
    eIgnore_->clear();
}

void VisibleTextPanel::sbDelIgnoreClick() {
    // Deleting a QListWidgetItem removes it from its list; removing a pattern may clear a
    // list-level fault, so the problem is rechecked.
    qDeleteAll(lbIgnore_->selectedItems());
    ShowProblem();
}

void VisibleTextPanel::bFindChangingPartsClick() {
    // address_ and source_ are called at click time, so the search uses the address and content
    // source the dialog holds now.
    const QString address = address_();
    if (address.isEmpty()) {
        ShowStatus(QStringLiteral("Enter the page's address first."));
        return;
    }
    // The search runs only with filters that parse.
    if (!Problem().isEmpty()) {
        ShowStatus(QStringLiteral("Correct the filters first."));
        return;
    }
    // Old proposals and the old still-differing lines are cleared before the new search starts.
    ListProposals({});
    search_ = new ChangingPartsSearch(source_(), address.toUtf8(), Filters(), loadGap_, this);
    connect(search_, &ChangingPartsSearch::Found, this, [this](const FilterProposals& proposals) {
        // SetSearching(false) runs first, so the finished search is disconnected and released
        // before its results are shown.
        SetSearching(false);
        ShowProposals(proposals);
    });
    connect(search_, &ChangingPartsSearch::Failed, this, [this](const QString& reason) {
        SetSearching(false);
        ShowStatus(QStringLiteral("The page could not be loaded: ") + reason);
    });
    // The button stays disabled while a search runs, so only one search runs at a time.
    SetSearching(true);
    ShowStatus(QStringLiteral("Loading the page three times, a few seconds apart..."));
}

void VisibleTextPanel::SetSearching(bool searching) {
    // disconnect(this) drops every connection from the search to this panel, so a result that
    // arrives after StopSearch reaches no handler. deleteLater is used because this may run inside
    // the search's own signal.
    if (!searching && search_ != nullptr) {
        search_->disconnect(this);
        search_->deleteLater();
        search_ = nullptr;
    }
    bFindChangingParts_->setEnabled(!searching);
}

void VisibleTextPanel::StopSearch() {
    // Without a running search this does nothing and leaves the status text alone.
    if (search_ != nullptr) {
        SetSearching(false);
        ShowStatus({});
    }
}

void VisibleTextPanel::ShowStatus(const QString& text) {
    lFindStatus_->setText(text);
    lFindStatus_->setVisible(!text.isEmpty());
}

bool VisibleTextPanel::ListProposals(const FilterProposals& proposals) {
    lbProposals_->clear();
    // What the last search left differing is of no list shown now.
    lStillDiffering_->hide();
    for (const std::string& selector : proposals.Exclude) {
        AddProposal(*lbProposals_, QStringLiteral("Leave out: "), selector, true);
    }
    for (const std::string& pattern : proposals.Ignore) {
        AddProposal(*lbProposals_, QStringLiteral("Ignore: "), pattern, false);
    }
    const bool any = lbProposals_->count() > 0;
    // The casts give the initializer list a single element type.
    for (QWidget* widget : {static_cast<QWidget*>(lProposals_), static_cast<QWidget*>(lbProposals_),
                            static_cast<QWidget*>(bUseProposals_)}) {
        widget->setVisible(any);
    }
    return any;
}

void VisibleTextPanel::ShowProposals(const FilterProposals& proposals) {
    // When proposals exist, the status says whether they settle the differences. Otherwise it says
    // whether the loads agreed or differed without a filter found.
    if (ListProposals(proposals)) {
        ShowStatus((proposals.Settled
                        ? QStringLiteral("These filters hide what changed between the loads.")
                        : QStringLiteral("These filters hide part of what changed between the "
                                         "loads.")) +
                   QStringLiteral(" Use ticked adds the ticked ones."));
    } else if (proposals.Settled) {
        ShowStatus(QStringLiteral("The loads agree: nothing on the page changed between them."));
    } else {
        ShowStatus(QStringLiteral("The loads differ, but no filter was found that hides the "
                                  "difference."));
    }
    // A watch whose filters leave the loads apart reports a change at every scan: the lines that
    // stay different are named under the list, so that the user sees why.
    QString stillDiffering;
    // Each line is put on its own indented row: lines "a" and "b" give "With these filters the
    // loads still differ in:\n  a\n  b".
    for (const std::string& line : proposals.Differing) {
        stillDiffering += QStringLiteral("\n  ") + ShowText(line);
    }
    lStillDiffering_->setText(
        stillDiffering.isEmpty()
            ? QString()
            : QStringLiteral("With these filters the loads still differ in:") + stillDiffering);
    lStillDiffering_->setVisible(!stillDiffering.isEmpty());
}

// Only ticked items are taken, and from ValueRole, so the full uncut value is added, never the
// shortened item text.
void VisibleTextPanel::bUseProposalsClick() {
    FilterProposals chosen;
    for (int i = 0; i < lbProposals_->count(); ++i) {
        const QListWidgetItem* item = lbProposals_->item(i);
        if (item->checkState() == Qt::Checked) {
            const std::string value = item->data(ValueRole).toByteArray().toStdString();
            (item->data(IsSelectorRole).toBool() ? chosen.Exclude : chosen.Ignore).push_back(value);
        }
    }
    // WithProposals merges the chosen filters into the current ones; SetFilters redisplays them
    // and rechecks for problems.
    SetFilters(WithProposals(Filters(), chosen));
    // The list is emptied and hidden once its proposals have been used.
    ListProposals({});
    ShowStatus(QStringLiteral("The ticked filters were added."));
}

} // namespace zelmox
