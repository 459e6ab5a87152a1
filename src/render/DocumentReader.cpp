#include "render/DocumentReader.h"

#include "render/RenderFailure.h"
#include "scan/FetchReasons.h"

#include <QPointer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace zelmox {

namespace {

// A copy is read as the charset it declares; the text handed over is always UTF-8, so the
// document's own declarations give way to one that says so, as a browser's saved copy does.
constexpr char SerialiseScript[] = R"(
(() => {
    'use strict';
    for (const meta of document.querySelectorAll('meta[charset], meta[http-equiv]')) {
        if (meta.hasAttribute('charset') || meta.httpEquiv.toLowerCase() === 'content-type') {
            meta.remove();
        }
    }
    if (document.head) {
        const declaration = document.createElement('meta');
        declaration.setAttribute('charset', 'utf-8');
        document.head.prepend(declaration);
    }
    const doctype = document.doctype
        ? new XMLSerializer().serializeToString(document.doctype) + '\n' : '';
    const root = document.documentElement;
    window.__renderDocument = doctype + (root ? root.outerHTML : '');
    return window.__renderDocument.length;
})()
)";

// The piece from %1 of at most %2 characters, ending before a surrogate pair it would split.
constexpr char ChunkScript[] = R"(
(() => {
    const text = window.__renderDocument;
    let end = Math.min(%1 + %2, text.length);
    if (end < text.length) {
        const unit = text.charCodeAt(end - 1);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            end -= 1;
        }
    }
    return text.slice(%1, end);
})()
)";

constexpr char ReleaseScript[] = "delete window.__renderDocument";

constexpr int SerialiseWorld = QWebEngineScript::ApplicationWorld;

} // namespace

DocumentReader::DocumentReader(QWebEnginePage& page, qint64 maxBytes)
    : page_(page), maxBytes_(maxBytes) {}

template <typename Handler> void DocumentReader::Run(const QString& script, Handler handler) {
    // The answer may come after the reader is gone, or (the page being deleted) never.
    const QPointer<DocumentReader> self(this);
    page_.runJavaScript(script, SerialiseWorld, [self, handler](const QVariant& value) {
        if (self) {
            (self->*handler)(value);
        }
    });
}

void DocumentReader::Start() {
    Run(QString::fromLatin1(SerialiseScript), &DocumentReader::Measured);
}

void DocumentReader::Measured(const QVariant& length) {
    bool number = false;
    length_ = length.toLongLong(&number);
    if (!number || length_ < 0) {
        emit Failed(NotSerialisedReason());
        return;
    }
    // UTF-8 takes at least one byte for every UTF-16 unit.
    if (length_ > maxBytes_) {
        emit Failed(TooLargeReason(maxBytes_));
        return;
    }
    content_.reserve(static_cast<qsizetype>(length_));
    RequestChunk();
}

void DocumentReader::RequestChunk() {
    if (offset_ >= length_) {
        Finish();
        return;
    }
    Run(QString::fromLatin1(ChunkScript).arg(offset_).arg(ChunkUnits), &DocumentReader::Append);
}

void DocumentReader::Append(const QVariant& chunk) {
    const QString text = chunk.toString();
    if (text.isEmpty()) {
        emit Failed(NotSerialisedReason());
        return;
    }
    offset_ += text.size();
    content_.append(text.toUtf8());
    if (content_.size() > maxBytes_) {
        emit Failed(TooLargeReason(maxBytes_));
        return;
    }
    RequestChunk();
}

void DocumentReader::Finish() {
    page_.runJavaScript(QString::fromLatin1(ReleaseScript), SerialiseWorld);
    emit Read(content_);
}

} // namespace zelmox
