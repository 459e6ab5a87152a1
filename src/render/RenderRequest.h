#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>

namespace zelmox {

// What one render gives back: the page's serialised document as UTF-8, or why there is none.
struct RenderResult {
    bool Ok = false;
    QByteArray Content;
    QString Failure;

    static RenderResult Success(QByteArray content) { return {true, std::move(content), {}}; }
    static RenderResult Failed(QString reason) { return {false, {}, std::move(reason)}; }
};

// One render asked of a PageRenderer. It reports once through Finished, never before the caller
// regains control, and deletes itself later; so it does after Abort, without reporting. The
// renderer notices a request that goes away and stops its page.
class RenderRequest : public QObject {
    Q_OBJECT

public:
    explicit RenderRequest(QByteArray address) : address_(std::move(address)) {}

    const QByteArray& Address() const { return address_; }

    void Abort();

    // The renderer's side: hands the result over from the event loop, unless aborted by then.
    void Report(const RenderResult& result);

signals:
    void Finished(const zelmox::RenderResult& result);

private:
    QByteArray address_;
    bool done_ = false;
};

} // namespace zelmox

Q_DECLARE_METATYPE(zelmox::RenderResult)
