#pragma once

#include "core/list/Watch.h"
#include "scan/ConnectionSettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <string>

namespace zelmox {

// Why a fetch brought no content, for callers that act on the kind rather than on the words.
enum class FetchFailure {
    None,
    // The server answered with a status outside 2xx (a redirect among them).
    HttpStatus,
    HostNotFound,
    ConnectionRefused,
    // Nothing arrived for longer than the inactivity limit.
    NoAnswer,
    // The whole fetch took longer than the overall limit.
    TooSlow,
    CertificateRefused,
    // The body, or the local file, is larger than the cap.
    TooLarge,
    // The body did not end as its framing says.
    CutOff,
    FileNotFound,
    FileUnreadable,
    // The network library refused a proxy setting; the request was not sent.
    ProxyRefused,
    Other,
};

// What one fetch brought. A failure has empty content and its reason in words a user understands;
// the reason may quote a hostile server, so it comes cut and free of control characters.
struct FetchResult {
    bool Ok = false;
    QByteArray Content;
    FetchFailure Failure = FetchFailure::None;
    QString Reason;
    // Of a web page: the status of the last reply (0 when none came) and its Content-Type header
    // value as sent, from which the page's charset can be read.
    int Status = 0;
    QByteArray ContentType;
    // A 304 to a request that asked whether the page changed: it did not, and nothing was sent.
    bool NotModified = false;
    // Of a web page: the reply's validators, kept bounded and clean (empty when none or unusable),
    // for the next request to send back.
    QByteArray ETag;
    QByteArray LastModified;
    // Of a 429 or 503 with Retry-After: how many seconds the server asks to be left alone (at
    // most a day); 0 when it asks nothing usable.
    qint64 RetryAfterSeconds = 0;

    static FetchResult Success(QByteArray content) {
        FetchResult result;
        result.Ok = true;
        result.Content = std::move(content);
        return result;
    }
    static FetchResult Failed(FetchFailure failure, QString reason) {
        FetchResult result;
        result.Failure = failure;
        result.Reason = std::move(reason);
        return result;
    }
};

// What a request may ask so that an unchanged page is not sent again: the validators of the
// version held. Empty asks nothing.
struct FetchConditions {
    QByteArray ETag;
    QByteArray LastModified;

    bool Any() const { return !ETag.isEmpty() || !LastModified.isEmpty(); }
};

// One fetch of a watch's content, reported once through Finished. A failed fetch, and a page or
// file that is really empty, both end with empty content; Ok tells them apart for the callers that
// care (import).
class ContentFetch : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Ends the fetch without reporting; the object deletes itself later.
    virtual void Abort() = 0;

signals:
    void Finished(const zelmox::FetchResult& result);
    // Part of a web page came in: this many bytes more. A fetch that reads at once (a local
    // file) does not tell.
    void Received(qint64 bytes);
};

// Where content comes from: the HTTP client and the local file reader in the program, a script in
// tests.
class ContentSource {
public:
    virtual ~ContentSource() = default;
    // Starts a fetch; the result arrives through the returned object's Finished signal, never
    // before the caller regains control. The object deletes itself after reporting or aborting.
    virtual ContentFetch* FetchContent(const QByteArray& address) = 0;
    // The same, asking the server to send the page only when it changed since the version the
    // conditions name; a source that cannot ask fetches the page as FetchContent does.
    virtual ContentFetch* FetchIfChanged(const QByteArray& address,
                                         const FetchConditions& conditions) {
        static_cast<void>(conditions);
        return FetchContent(address);
    }
    // The proxy and its credentials for the fetches started from then on; a source that never
    // reaches the web ignores them.
    virtual void ApplyConnectionSettings(const ConnectionSettings& /*settings*/) {}
    // The source of the pages rendered in the named session: a persistent browser profile, where
    // a site knows the user who signed in there. A source that renders nothing has no sessions
    // and serves such pages as any other.
    virtual ContentSource& InSession(const std::string& /*session*/) { return *this; }
};

// Where a watch's content comes from: a web page whose scripts are to run from the rendering
// source, when the program has one, in the watch's session when it names one; anything else,
// local files always, from the plain source.
ContentSource& SourceFor(const QByteArray& address, bool runScripts, const std::string& session,
                         ContentSource& plain, ContentSource* rendering);

// The sources a program fetches from, handed to what fetches outside a scan (the add dialog,
// "Find changing parts", the live view, text and learn), so that the proxy, rendering and test
// doubles apply to it as to scans.
struct ContentSources {
    ContentSource* Plain = nullptr;
    ContentSource* Rendering = nullptr;

    ContentSource& For(const QByteArray& address, bool runScripts,
                       const std::string& session = {}) const {
        return SourceFor(address, runScripts, session, *Plain, Rendering);
    }
    ContentSource& For(const TWatch& watch) const {
        return For(QByteArray::fromStdString(watch.Address), watch.Render != 0, watch.Session);
    }
};

} // namespace zelmox
