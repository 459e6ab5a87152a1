/*
 * Turns bytes into text for display and text back into UTF-8 bytes, and shapes names and captions
 * for widgets. ShortenedName keeps both ends of a long name. LiteralCaption and ShownCaption are
 * the two directions of the "&" mnemonic rule.
 */
#include "ui/common/DisplayText.h"

#include "core/html/PageCharset.h"

#include <QStringDecoder>

namespace zelmox {

QString ShowText(std::string_view bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // Any invalid UTF-8 sequence sends the whole text to the Windows-1252 reading, which accepts
    // every byte.
    if (!utf8.hasError()) {
        return text;
    }
    return QString::fromStdString(Windows1252ToUtf8(bytes));
}

std::string StoreText(const QString& text) {
    return text.toUtf8().toStdString();
}

QString ShortenedName(const QString& name) {
    if (name.size() <= LongestShownName) {
        return name;
    }
    static const QString ellipsis(QChar(0x2026));
    // With 500 and a one-character ellipsis, headEnd is 249 and the tail keeps 250, so 500 units
    // remain. For a 600-unit name, the tail starts at 350.
    qsizetype headEnd = (LongestShownName - ellipsis.size()) / 2;
    qsizetype tailStart = name.size() - (LongestShownName - ellipsis.size() - headEnd);
    // Neither half keeps half of a character written as a surrogate pair.
    if (name.at(headEnd - 1).isHighSurrogate()) {
        --headEnd;
    }
    if (name.at(tailStart).isLowSurrogate()) {
        ++tailStart;
    }
    return name.first(headEnd) + ellipsis + name.sliced(tailStart);
}

QString LiteralCaption(const QString& text) {
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString ShownCaption(const QString& caption) {
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "Fo&rget" shows as "Forget" and "A&&B" as "A&B". A lone "&" at the very end is kept.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i;
        }
        shown += caption[i];
    }
    return shown;
}

} // namespace zelmox
