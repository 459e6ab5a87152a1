/*
 * Imports an address list one line at a time. Import trims every line, resets the counters and
 * remembers the active tab, then defers to ImportNext. ImportNext skips empty lines. A non-web
 * address with no file on disk is added with empty content; any other address is fetched through
 * SourceFor, and that fetch's Finished handler adds the watch and calls ImportNext again. Only one
 * fetch is therefore out at a time. AddWatch builds the watch, writes its first snapshots and
 * appends its row to the remembered tab.
 */
#include "scan/Importer.h"

#include "core/list/Address.h"
#include "core/snapshots/SnapshotStore.h"

#include <QTimer>
#include <filesystem>

namespace zelmox {

Importer::Importer(SectionModel& model, ContentSource& source, const Clock& clock,
                   SnapshotStore& snapshots, QObject* parent)
    : QObject(parent), model_(model), source_(source), clock_(clock), snapshots_(snapshots) {}

namespace {

std::string WithoutSurroundingBlanks(const std::string& line) {
    constexpr const char* Blanks = " \t\r\n\f\v";
    const std::size_t first = line.find_first_not_of(Blanks);
    if (first == std::string::npos) {
        return {};
    }
    // For "  ab \n": first is 2 and the last non-blank is 3, so the length is 3 - 2 + 1 = 2,
    // giving "ab".
    return line.substr(first, line.find_last_not_of(Blanks) - first + 1);
}

} // namespace

void Importer::Import(std::vector<std::string> lines, ImportOptions options) {
    lines_.clear();
    for (const std::string& line : lines) {
        lines_.push_back(WithoutSurroundingBlanks(line));
    }
    options_ = options;
    next_ = 0;
    added_ = 0;
    snapshotFailures_ = 0;
    // Taken once, so every watch of this import joins the same tab even if the shown tab changes
    // meanwhile.
    tab_ = model_.ActiveTab();
    QTimer::singleShot(0, this, &Importer::ImportNext);
}

void Importer::ImportNext() {
    while (next_ < lines_.size() && lines_[next_].empty()) {
        ++next_;
    }
    if (next_ == lines_.size()) {
        emit Finished(added_);
        return;
    }
    const std::string address = lines_[next_++];
    // next_ already points past this line; next_ - 1 is its index in the list, blank lines
    // counted.
    emit Importing(static_cast<int>(next_ - 1), QByteArray::fromStdString(address));
    std::error_code error;
    // The error_code overload throws nothing; a check that fails returns false, and the address is
    // added as if the file were missing.
    if (!IsWebAddress(address) && !std::filesystem::exists(address, error)) {
        AddWatch(address, {});
        QTimer::singleShot(0, this, &Importer::ImportNext);
        return;
    }
    const QByteArray fetched = QByteArray::fromStdString(address);
    ContentFetch* fetch = SourceFor(fetched, options_.Render, options_.Session, source_, rendering_)
                              .FetchContent(fetched);
    // address is captured by value, since lines_ is replaced by the next Import.
    connect(fetch, &ContentFetch::Finished, this, [this, address](const FetchResult& result) {
        AddWatch(address,
                 {result.Ok, result.Content.toStdString(), result.ContentType.toStdString()});
        ImportNext();
    });
}

void Importer::AddWatch(const std::string& address, const ImportContent& content) {
    TWatchObject object = MakeImportedWatch(address, content, options_, clock_);
    snapshots_.ClaimCopies(object.Watch, model_);
    // After a failed fetch, files that exist already hold an earlier copy worth keeping.
    if (!snapshots_.WriteInitial(object.Watch, content.Bytes, !content.Ok)) {
        ++snapshotFailures_;
    }
    Section& section = model_.Tab(tab_);
    section.AddWatchRow(std::move(object), StatusSortKey::ForChangeLevel(0));
    ++added_;
    // The row is reported as the last one of the section.
    emit WatchImported(tab_, section.RowCount() - 1);
}

} // namespace zelmox
