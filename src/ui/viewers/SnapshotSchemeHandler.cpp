#include "ui/viewers/SnapshotSchemeHandler.h"

#include "core/filters/PlainText.h"
#include "core/filters/VisibleText.h"
#include "core/html/PageCharset.h"
#include "core/list/Address.h"
#include "core/snapshots/StoredPage.h"
#include "scan/HttpClient.h"
#include "ui/common/AddressUrl.h"
#include "ui/common/DisplayText.h"
#include "ui/viewers/WebViews.h"

#include <QBuffer>
#include <QFileInfo>
#include <QWebEngineUrlRequestJob>

namespace zelmox {

namespace {

// The content type of a file kept under one of the known extensions.
QByteArray ContentType(const QString& suffix) {
    static const QMap<QString, QByteArray> types = {
        {"pdf", "application/pdf"}, {"gif", "image/gif"}, {"jpg", "image/jpeg"},
        {"bmp", "image/bmp"},       {"png", "image/png"},
    };
    return types.value(suffix.toLower(), "application/octet-stream");
}

} // namespace

QUrl SnapshotSchemeHandler::Offer(const std::string& path, const std::string& address) {
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    offered_.insert(name, {path, address});
    QUrl url;
    url.setScheme(QString::fromLatin1(SnapshotScheme));
    url.setPath(name);
    return url;
}

void SnapshotSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const auto found = offered_.constFind(job->requestUrl().path());
    if (found == offered_.constEnd()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const QFileInfo file(QString::fromStdString(found->Path));
    if (!file.isFile()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The live version of a local file may be any file: no larger than a scan would read it.
    if (file.size() > HttpClient::DefaultMaxBodyBytes) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    std::string bytes = ReadWholeFile(found->Path);
    QByteArray type = ContentType(file.suffix());
    const SnapshotContent content = ContentOf(found->Address);
    if (content == SnapshotContent::PlainText) {
        type = QByteArray("text/plain;charset=") +
               CharsetName(IsValidUtf8(bytes) ? Charset::Utf8 : Charset::Windows1252);
    } else if (content == SnapshotContent::Html) {
        // A charset that only the page names is left for the browser to read from the page: a
        // charset given with the reply would override it.
        type = DeclaresOtherCharset(bytes)
                   ? QByteArray("text/html")
                   : QByteArray("text/html;charset=") + CharsetName(PageCharset(bytes));
        // The relative addresses of a local page would lead to local files.
        if (IsWebAddress(found->Address)) {
            const QUrl base = AddressUrl(ShowText(found->Address));
            bytes = WithBaseAddress(bytes, base.toString(QUrl::FullyEncoded).toStdString());
        }
    }
    auto* body = new QBuffer(job);
    body->setData(QByteArray::fromStdString(bytes));
    job->reply(type, body);
}

} // namespace zelmox
