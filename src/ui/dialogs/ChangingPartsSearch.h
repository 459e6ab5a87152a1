#pragma once

#include "core/filters/ChangingParts.h"
#include "ui/dialogs/PageLoads.h"

#include <QFutureWatcher>
#include <QObject>

namespace zelmox {

// "Find changing parts": loads the page three times a few seconds apart and, on a worker thread,
// proposes filters that hide what changed between the loads. Reports once; deleting it stops the
// loads, and a comparison still running reports to no one.
class ChangingPartsSearch : public QObject {
    Q_OBJECT

public:
    static constexpr int Loads = 3;

    ChangingPartsSearch(ContentSource& source, const QByteArray& address, TextFilters filters,
                        std::chrono::milliseconds gap, QObject* parent = nullptr);

signals:
    void Found(const zelmox::FilterProposals& proposals);
    void Failed(const QString& reason);

private:
    void Compare(const std::vector<std::string>& loads, const QByteArray& contentType);

    const std::string address_;
    const TextFilters filters_;
    PageLoads* loads_;
    QFutureWatcher<FilterProposals>* comparison_;
};

} // namespace zelmox
