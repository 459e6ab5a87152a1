#pragma once

#include "render/DocumentReader.h"
#include "render/MemoryWatch.h"
#include "render/RenderLimits.h"
#include "render/RenderPage.h"
#include "render/RenderRequest.h"
#include "render/RequestStamp.h"
#include "render/SettleWatch.h"

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <memory>

class QWebEngineLoadingInfo;

namespace zelmox {

// One page on its way from its address to its serialised document: loading (bounded by the load
// limit), settling (bounded by the settle limit, counted from the end of the load) and read out
// (bounded by the read limit), its renderer's memory bounded throughout. It ends once, through
// Ended, with the document or the reason why not; it may be deleted at any time, but not from a
// slot of Ended.
class PageLoad : public QObject {
    Q_OBJECT

public:
    PageLoad(QWebEngineProfile& profile, const QUrl& url, const RenderLimits& limits);
    ~PageLoad() override;

signals:
    void Ended(const zelmox::RenderResult& result);

private:
    void LoadingChanged(const QWebEngineLoadingInfo& info);
    // Whether a load of this page has put a document in it (none when its address gave none).
    bool ShowsDocument() const;
    void Loaded();
    void Settled();
    void Arm(int limitMs, QString reason);
    void End(const RenderResult& result);

    RenderLimits limits_;
    // Declared before the page, which holds on to it.
    RequestStamp requests_;
    std::unique_ptr<RenderPage> page_;
    SettleWatch settle_;
    MemoryWatch memory_;
    DocumentReader reader_;
    QTimer deadline_;
    QString deadlineReason_;
    bool loaded_ = false;
    bool ended_ = false;
};

} // namespace zelmox
