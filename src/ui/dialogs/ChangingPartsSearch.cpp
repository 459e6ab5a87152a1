/*
 * Runs the "find changing parts" search. A PageLoads child fetches the page Loads times, Compare
 * hands the texts to a worker thread, and the watcher's finished signal emits Found. Failures from
 * the loads are forwarded as this object's Failed signal. Both helpers are children, so deleting
 * this object deletes them too.
 */
#include "ui/dialogs/ChangingPartsSearch.h"

#include "core/html/PageCharset.h"

#include <QtConcurrent>

namespace zelmox {

ChangingPartsSearch::ChangingPartsSearch(ContentSource& source, const QByteArray& address,
                                         TextFilters filters, std::chrono::milliseconds gap,
                                         QObject* parent)
    : QObject(parent), address_(address.toStdString()), filters_(std::move(filters)),
      loads_(new PageLoads(source, address, {Loads, std::chrono::milliseconds{0}, gap}, this)),
      comparison_(new QFutureWatcher<FilterProposals>(this)) {
    // The plan has no first delay: the first load starts as soon as the event loop runs the timer.
    connect(loads_, &PageLoads::Loaded, this, &ChangingPartsSearch::Compare);
    connect(loads_, &PageLoads::Failed, this, &ChangingPartsSearch::Failed);
    connect(comparison_, &QFutureWatcherBase::finished, this,
            [this] { emit Found(comparison_->result()); });
    loads_->Start();
}

void ChangingPartsSearch::Compare(const std::vector<std::string>& loads,
                                  const QByteArray& contentType) {
    // Three large pages take a while to parse: never on the window's thread.
    comparison_->setFuture(QtConcurrent::run(
        [loads, charset = ContentTypeCharset(contentType.toStdString()), address = address_,
         filters = filters_] { return FindChangingParts(loads, charset, address, filters); }));
}

} // namespace zelmox
