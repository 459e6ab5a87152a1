#include "scan/HttpClient.h"

#include "core/list/Address.h"
#include "scan/CurlHandles.h"
#include "scan/CurlMulti.h"
#include "scan/FetchReasons.h"
#include "scan/LocalFileReader.h"
#include "scan/ReplyHeaders.h"
#include "settings/Settings.h"

#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmox {

namespace {

// Reports its result once, then goes away.
class ReportingFetch : public ContentFetch {
public:
    using ContentFetch::ContentFetch;

protected:
    void Report(const FetchResult& result) {
        if (reported_) {
            return;
        }
        reported_ = true;
        emit Finished(result);
        deleteLater();
    }

    // In a later turn: the caller never hears of the result before it regains control.
    void ReportLater(FetchResult result) {
        QTimer::singleShot(0, this, [this, result = std::move(result)] { Report(result); });
    }

    void MarkAborted() {
        reported_ = true;
        deleteLater();
    }

private:
    bool reported_ = false;
};

// What one web fetch is asked to do.
struct WebRequest {
    QByteArray Url;
    const ConnectionSettings* Connection = nullptr;
    int InactivityTimeoutMs = 0;
    int OverallTimeoutMs = 0;
    qint64 MaxBodyBytes = 0;
    QByteArray TrustedCertificates;
    bool RefuseNameLookups = false;
    FetchConditions Conditions;
};

// Sets options of a transfer in turn until the network library refuses one; the rest are then
// left alone, as the transfer will not run.
class EasyOptions {
public:
    explicit EasyOptions(CURL* easy) : easy_(easy) {}

    template <typename Value> void Set(CURLoption option, Value value) {
        if (refused_ == CURLE_OK) {
            refused_ = curl_easy_setopt(easy_, option, value);
        }
    }

    // Text that holds a NUL would reach the library cut short, as another setting: it is refused.
    void SetText(CURLoption option, const QString& text) {
        const QByteArray bytes = text.toUtf8();
        if (bytes.contains('\0') && refused_ == CURLE_OK) {
            refused_ = CURLE_BAD_FUNCTION_ARGUMENT;
        }
        Set(option, bytes.constData());
    }

    CURLcode Refused() const { return refused_; }

private:
    CURL* easy_;
    CURLcode refused_ = CURLE_OK;
};

class WebFetch final : public ReportingFetch, public CurlMulti::Transfer {
public:
    WebFetch(CurlMulti& multi, const WebRequest& request)
        : multi_(&multi), easy_(curl_easy_init()), maxBodyBytes_(request.MaxBodyBytes),
          inactivityTimeoutMs_(request.InactivityTimeoutMs),
          overallTimeoutMs_(request.OverallTimeoutMs),
          trustedCertificates_(request.TrustedCertificates) {
        silence_.setSingleShot(true);
        silence_.setInterval(request.InactivityTimeoutMs);
        connect(&silence_, &QTimer::timeout, this, [this] {
            Fail(FetchResult::Failed(FetchFailure::NoAnswer, NoAnswerReason(inactivityTimeoutMs_)));
        });
        if (std::optional<FetchResult> refused = Start(request)) {
            Detach();
            ReportLater(std::move(*refused));
        }
    }

    ~WebFetch() override { Detach(); }

    void Abort() override {
        Detach();
        MarkAborted();
    }

    void TransferDone(int curlCode) override {
        const FetchResult result = Outcome(static_cast<CURLcode>(curlCode));
        Detach();
        Report(result);
    }

    // The client going away takes its transfers along; the fetch then just ends.
    void ClientGone() override { Abort(); }

private:
    // Sets the transfer up and hands it to the client's transfers; why not, when the library
    // refused.
    std::optional<FetchResult> Start(const WebRequest& request) {
        if (!easy_) {
            return LibraryFailure(CURLE_FAILED_INIT);
        }
        if (const CURLcode refused = SetUp(request); refused != CURLE_OK) {
            return LibraryFailure(refused);
        }
        if (!SetUpProxy(*request.Connection)) {
            return FetchResult::Failed(FetchFailure::ProxyRefused, ProxyRefusedReason);
        }
        if (const std::optional<std::string> refused = multi_->Add(easy_.get(), *this)) {
            return FetchResult::Failed(FetchFailure::Other, LibraryReason(*refused));
        }
        silence_.start();
        return std::nullopt;
    }

    CURLcode SetUp(const WebRequest& request) {
        // Bodies are kept exactly as sent: no compressed transfer to undo.
        std::vector<std::string> lines = {"Accept: text/html, */*", "Content-Type: text/html",
                                          "Accept-Encoding: identity"};
        // A validator from a hand-edited list could otherwise break the request's lines.
        const std::string etag = CleanValidator(request.Conditions.ETag.toStdString());
        const std::string modified = CleanValidator(request.Conditions.LastModified.toStdString());
        if (!etag.empty()) {
            lines.push_back("If-None-Match: " + etag);
        }
        if (!modified.empty()) {
            lines.push_back("If-Modified-Since: " + modified);
        }
        conditional_ = !etag.empty() || !modified.empty();
        for (const std::string& header : lines) {
            curl_slist* const head = curl_slist_append(headers_.get(), header.c_str());
            if (head == nullptr) {
                return CURLE_OUT_OF_MEMORY;
            }
            if (!headers_) {
                headers_.reset(head);
            }
        }
        EasyOptions options(easy_.get());
        options.Set(CURLOPT_ERRORBUFFER, errorText_);
        options.Set(CURLOPT_URL, request.Url.constData());
        options.Set(CURLOPT_PROTOCOLS_STR, "http,https");
        options.Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        options.Set(CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
        options.Set(CURLOPT_HTTPHEADER, headers_.get());
        options.Set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
        options.Set(CURLOPT_FOLLOWLOCATION, 0L);
        options.Set(CURLOPT_NOSIGNAL, 1L);
        options.Set(CURLOPT_TCP_NODELAY, 1L);
        // Cookies are kept in the client's memory, never read from or written to a file.
        options.Set(CURLOPT_COOKIEFILE, "");
        options.Set(CURLOPT_TIMEOUT_MS, static_cast<long>(request.OverallTimeoutMs));
        options.Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.MaxBodyBytes));
        options.Set(CURLOPT_WRITEFUNCTION, &WebFetch::OnBody);
        options.Set(CURLOPT_WRITEDATA, static_cast<void*>(this));
        options.Set(CURLOPT_HEADERFUNCTION, &WebFetch::OnHeader);
        options.Set(CURLOPT_HEADERDATA, static_cast<void*>(this));
        if (!trustedCertificates_.isEmpty()) {
            curl_blob blob{trustedCertificates_.data(),
                           static_cast<std::size_t>(trustedCertificates_.size()), CURL_BLOB_NOCOPY};
            options.Set(CURLOPT_CAINFO_BLOB, &blob);
        }
        if (request.RefuseNameLookups) {
            options.Set(CURLOPT_RESOLVER_START_FUNCTION, &WebFetch::RefuseLookup);
        }
        return options.Refused();
    }

    // An empty server means a direct connection even with the proxy switched on; the environment's
    // proxy variables are never used. A setting the library refuses fails the fetch: going on
    // without it could pass the proxy by.
    bool SetUpProxy(const ConnectionSettings& connection) {
        EasyOptions options(easy_.get());
        if (!connection.UsesProxy()) {
            options.Set(CURLOPT_PROXY, "");
            return options.Refused() == CURLE_OK;
        }
        // The library reads a proxy's name only as it connects; read the same way here, a name it
        // cannot use is refused before any request is sent.
        if (!ProxyAddressOf(connection)) {
            return false;
        }
        options.SetText(CURLOPT_PROXY, connection.ProxyServer);
        options.Set(CURLOPT_PROXYPORT, static_cast<long>(connection.ProxyPort));
        options.Set(CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
        options.Set(CURLOPT_NOPROXY, "");
        if (connection.BasicAuthentication) {
            options.Set(CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
            options.SetText(CURLOPT_PROXYUSERNAME, connection.ProxyUsername);
            options.SetText(CURLOPT_PROXYPASSWORD, connection.ProxyPassword);
        }
        return options.Refused() == CURLE_OK;
    }

    static int RefuseLookup(void*, void*, void*) { return 1; }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
        auto& fetch = *static_cast<WebFetch*>(self);
        const std::size_t bytes = size * count;
        const std::string_view line(data, bytes);
        // Every reply opens with its status line; an interim reply comes before the last one.
        if (line.starts_with("HTTP/")) {
            fetch.reasonPhrase_ = ReasonPhrase(line);
        }
        fetch.replyHeaders_.Take(line);
        fetch.silence_.start();
        return bytes;
    }

    // Past the cap the transfer is stopped at once: nothing more is read or held.
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) {
        auto& fetch = *static_cast<WebFetch*>(self);
        const std::size_t bytes = size * count;
        if (fetch.body_.size() + static_cast<qint64>(bytes) > fetch.maxBodyBytes_) {
            fetch.overCap_ = true;
            return 0;
        }
        if (fetch.multi_->TurnSpent()) {
            fetch.multi_->ResumeNextTurn(fetch.easy_.get());
            return CURL_WRITEFUNC_PAUSE;
        }
        if (fetch.body_.isEmpty()) {
            fetch.ReserveDeclaredLength();
        }
        fetch.body_.append(data, static_cast<qsizetype>(bytes));
        fetch.silence_.start();
        emit fetch.Received(static_cast<qint64>(bytes));
        return bytes;
    }

    void ReserveDeclaredLength() {
        curl_off_t length = -1;
        if (curl_easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) ==
                CURLE_OK &&
            length > 0 && length <= maxBodyBytes_) {
            body_.reserve(static_cast<qsizetype>(length));
        }
    }

    // The status outranks the way the transfer ended: the body of an error page is never used.
    FetchResult Outcome(CURLcode code) {
        long status = 0;
        curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
        const char* contentType = nullptr;
        curl_easy_getinfo(easy_.get(), CURLINFO_CONTENT_TYPE, &contentType);
        const bool replied = status != 0;
        FetchResult result;
        if (status == 304 && conditional_ && code == CURLE_OK) {
            result = FetchResult::Success({});
            result.NotModified = true;
        } else if (replied && (status < 200 || status >= 300)) {
            result = FetchResult::Failed(FetchFailure::HttpStatus,
                                         HttpStatusReason(static_cast<int>(status), reasonPhrase_));
        } else if (code == CURLE_OK) {
            result = FetchResult::Success(std::move(body_));
        } else {
            result = TransferFailure(code, replied);
        }
        result.Status = static_cast<int>(status);
        result.ContentType = contentType;
        result.ETag = QByteArray::fromStdString(replyHeaders_.ETag);
        result.LastModified = QByteArray::fromStdString(replyHeaders_.LastModified);
        if (status == 429 || status == 503) {
            result.RetryAfterSeconds =
                RetryAfterSeconds(replyHeaders_.RetryAfter, QDateTime::currentDateTimeUtc())
                    .value_or(0);
        }
        return result;
    }

    FetchResult TransferFailure(CURLcode code, bool replied) const {
        if (overCap_ || code == CURLE_FILESIZE_EXCEEDED) {
            return FetchResult::Failed(FetchFailure::TooLarge, TooLargeReason(maxBodyBytes_));
        }
        long osError = 0;
        curl_easy_getinfo(easy_.get(), CURLINFO_OS_ERRNO, &osError);
        switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return FetchResult::Failed(FetchFailure::TooSlow, TooSlowReason(overallTimeoutMs_));
        case CURLE_COULDNT_RESOLVE_HOST:
            return FetchResult::Failed(FetchFailure::HostNotFound, HostNotFoundReason);
        case CURLE_COULDNT_CONNECT:
            if (osError == ECONNREFUSED) {
                return FetchResult::Failed(FetchFailure::ConnectionRefused,
                                           ConnectionRefusedReason);
            }
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
            return FetchResult::Failed(FetchFailure::CertificateRefused,
                                       CertificateReason(Explanation(code)));
        case CURLE_PARTIAL_FILE:
            return FetchResult::Failed(FetchFailure::CutOff, CutOffReason);
        case CURLE_RECV_ERROR:
            // A reply that began and then broke off (a reset) left its body short.
            if (replied) {
                return FetchResult::Failed(FetchFailure::CutOff, CutOffReason);
            }
            break;
        default:
            break;
        }
        return FetchResult::Failed(FetchFailure::Other, LibraryReason(Explanation(code)));
    }

    static FetchResult LibraryFailure(CURLcode code) {
        return FetchResult::Failed(FetchFailure::Other, LibraryReason(curl_easy_strerror(code)));
    }

    // The library's own words on what went wrong: the detailed text when it gave one.
    const char* Explanation(CURLcode code) const {
        return errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(code);
    }

    void Fail(const FetchResult& result) {
        Detach();
        body_.clear();
        Report(result);
    }

    // The handle leaves the client's transfers before it goes, and the header list only after it.
    void Detach() {
        silence_.stop();
        if (!easy_) {
            return;
        }
        if (multi_ != nullptr) {
            multi_->Remove(easy_.get());
            multi_ = nullptr;
        }
        easy_.reset();
        headers_.reset();
    }

    CurlMulti* multi_;
    HeaderList headers_;
    char errorText_[CURL_ERROR_SIZE] = {};
    EasyHandle easy_;
    qint64 maxBodyBytes_;
    int inactivityTimeoutMs_;
    int overallTimeoutMs_;
    QByteArray trustedCertificates_;
    QByteArray body_;
    std::string reasonPhrase_;
    ReplyHeaders replyHeaders_;
    // The request asked whether the page changed: only then is a 304 an answer.
    bool conditional_ = false;
    bool overCap_ = false;
    QTimer silence_;
};

class LocalFetch final : public ReportingFetch {
public:
    LocalFetch(QString path, qint64 maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {
        QTimer::singleShot(0, this, &LocalFetch::Read);
    }

    void Abort() override { MarkAborted(); }

private:
    void Read() { Report(ReadLocalFile(path_, maxBytes_)); }

    QString path_;
    qint64 maxBytes_;
};

// An address without a scheme (one that starts with "www.") is asked for over http.
QUrl RequestUrl(const QByteArray& address) {
    QString text = QString::fromUtf8(address);
    if (!text.contains(QLatin1String("://"))) {
        text.prepend(QLatin1String("http://"));
    }
    return QUrl(text, QUrl::TolerantMode);
}

} // namespace

HttpClient::HttpClient(QObject* parent)
    : QObject(parent), transfers_(std::make_unique<CurlMulti>()) {}

HttpClient::~HttpClient() = default;

void HttpClient::SetTurnBudget(std::chrono::microseconds budget) {
    transfers_->SetTurnBudget(budget);
}

void HttpClient::ApplyConnectionSettings(const ConnectionSettings& settings) {
    connection_ = settings;
}

ContentFetch* HttpClient::FetchContent(const QByteArray& address) {
    return FetchIfChanged(address, {});
}

ContentFetch* HttpClient::FetchIfChanged(const QByteArray& address,
                                         const FetchConditions& conditions) {
    if (!IsWebAddress(address.toStdString())) {
        return new LocalFetch(QString::fromUtf8(address), maxBodyBytes_);
    }
    WebRequest request;
    request.Url = RequestUrl(address).toEncoded();
    request.Connection = &connection_;
    request.InactivityTimeoutMs = inactivityTimeoutMs_;
    request.OverallTimeoutMs = overallTimeoutMs_;
    request.MaxBodyBytes = maxBodyBytes_;
    request.TrustedCertificates = trustedCertificates_;
    request.RefuseNameLookups = refuseNameLookups_;
    request.Conditions = conditions;
    return new WebFetch(*transfers_, request);
}

QString FetchHost(const QByteArray& address) {
    return IsWebAddress(address.toStdString()) ? RequestUrl(address).host() : QString();
}

void ApplyConnectionSettings(HttpClient& client, const TSettings& settings) {
    client.ApplyConnectionSettings(ConnectionSettingsOf(settings));
}

} // namespace zelmox
