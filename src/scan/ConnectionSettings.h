#pragma once

#include <QString>
#include <optional>

namespace zelmox {

struct TSettings;

// How a content source reaches the web: the connection values of the settings record.
struct ConnectionSettings {
    bool UseProxySettings = false;
    bool BasicAuthentication = false;
    QString ProxyServer;
    int ProxyPort = 8080;
    QString ProxyUsername;
    QString ProxyPassword;

    // An empty server means a direct connection even with the proxy switched on.
    bool UsesProxy() const { return UseProxySettings && !ProxyServer.isEmpty(); }
};

ConnectionSettings ConnectionSettingsOf(const TSettings& settings);

// The proxy the settings name, read as the network library reads it: the scheme ("http" unless
// the server names one), the host and the port (the server's own, else the settings' port).
struct ProxyAddress {
    QString Scheme;
    QString Host;
    int Port = 0;
};

// Nothing when the settings name a proxy that cannot be used: then no request may be sent, since
// going on without it could pass the proxy by. Call only when the settings use a proxy.
std::optional<ProxyAddress> ProxyAddressOf(const ConnectionSettings& connection);

} // namespace zelmox
