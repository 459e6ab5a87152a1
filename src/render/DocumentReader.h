#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QVariant;
class QWebEnginePage;

namespace zelmox {

// Takes a settled page's serialised document out of the engine: its doctype and its root element's
// markup, as UTF-8, declared as UTF-8.
//
// The document is serialised once, inside the page in a script world of its own (the page's
// scripts cannot see or change the text there), then handed over in pieces of ChunkUnits
// characters: the engine turns every answer into a Qt value on this thread, and one answer of tens
// of megabytes would hold the event loop for longer than a window may stall.
class DocumentReader : public QObject {
    Q_OBJECT

public:
    static constexpr int ChunkUnits = 1 << 20;

    DocumentReader(QWebEnginePage& page, qint64 maxBytes);

    void Start();

signals:
    void Read(const QByteArray& content);
    void Failed(const QString& reason);

private:
    void Measured(const QVariant& length);
    void RequestChunk();
    void Append(const QVariant& chunk);
    void Finish();
    template <typename Handler> void Run(const QString& script, Handler handler);

    QWebEnginePage& page_;
    qint64 maxBytes_;
    qint64 length_ = 0;
    qint64 offset_ = 0;
    QByteArray content_;
};

} // namespace zelmox
