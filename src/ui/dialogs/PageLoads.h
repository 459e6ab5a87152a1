#pragma once

#include "scan/ContentFetch.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <string>
#include <vector>

class QTimer;

namespace zelmox {

// Loads of one page a few seconds apart, as the user's scans would see it: what differs between
// them is what changes by itself. Each load starts a gap after the one before ended; the first
// after its own delay. Reports once; deleting it stops the loads.
class PageLoads : public QObject {
    Q_OBJECT

public:
    struct Plan {
        int Count = 3;
        std::chrono::milliseconds FirstDelay{0};
        std::chrono::milliseconds Gap{3000};
    };

    PageLoads(ContentSource& source, QByteArray address, Plan plan, QObject* parent = nullptr);
    ~PageLoads() override;

    void Start();

signals:
    // Every load, in order, and the Content-Type of the last.
    void Loaded(const std::vector<std::string>& loads, const QByteArray& contentType);
    // A load failed (an empty page among them): why, in the fetch's words.
    void Failed(const QString& reason);

private:
    void FetchNext();
    void OnFetched(const FetchResult& result);

    ContentSource& source_;
    const QByteArray address_;
    const Plan plan_;
    QTimer* wait_;
    ContentFetch* fetch_ = nullptr;
    std::vector<std::string> loads_;
};

} // namespace zelmox
