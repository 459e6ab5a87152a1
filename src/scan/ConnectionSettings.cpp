#include "scan/ConnectionSettings.h"

#include "scan/CurlHandles.h"
#include "settings/Settings.h"

namespace zelmox {

namespace {

struct CurlTextFree {
    void operator()(char* text) const { curl_free(text); }
};

// One part of a parsed address; empty when it has none.
QString UrlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK) {
        return {};
    }
    const std::unique_ptr<char, CurlTextFree> owned(text);
    return QString::fromUtf8(text);
}

} // namespace

ConnectionSettings ConnectionSettingsOf(const TSettings& settings) {
    ConnectionSettings connection;
    connection.UseProxySettings = settings.UseProxySettings;
    connection.BasicAuthentication = settings.BasicAuthentication;
    connection.ProxyServer = QString::fromStdString(settings.ProxyServer);
    connection.ProxyPort = settings.ProxyPort;
    connection.ProxyUsername = QString::fromStdString(settings.ProxyUsername);
    connection.ProxyPassword = QString::fromStdString(settings.ProxyPassword);
    return connection;
}

std::optional<ProxyAddress> ProxyAddressOf(const ConnectionSettings& connection) {
    const QByteArray name = connection.ProxyServer.toUtf8();
    const UrlHandle url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, name.constData(),
                             CURLU_NON_SUPPORT_SCHEME | CURLU_GUESS_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    ProxyAddress address;
    // A name without a scheme is guessed from its first label ("ftp.example" as ftp); to the
    // library a proxy without one is an HTTP proxy.
    address.Scheme = name.contains("://") ? UrlPart(url.get(), CURLUPART_SCHEME).toLower()
                                          : QStringLiteral("http");
    address.Host = UrlPart(url.get(), CURLUPART_HOST);
    const QString port = UrlPart(url.get(), CURLUPART_PORT);
    address.Port = port.isEmpty() ? connection.ProxyPort : port.toInt();
    if (address.Host.isEmpty() || address.Port <= 0 || address.Port > 65535) {
        return std::nullopt;
    }
    return address;
}

} // namespace zelmox
