/*
 * Turns the connection settings into the proxy the web engine uses and installs it for the whole
 * application. EngineProxyOf gives NoProxy when no proxy is set. It gives none when the address
 * cannot be read or its scheme is not http, socks5 or socks5h. User and password are added only
 * with basic authentication.
 */
#include "render/EngineProxy.h"

#include <QNetworkProxyFactory>

namespace zelmox {

std::optional<QNetworkProxy> EngineProxyOf(const ConnectionSettings& connection) {
    if (!connection.UsesProxy()) {
        return QNetworkProxy(QNetworkProxy::NoProxy);
    }
    const std::optional<ProxyAddress> address = ProxyAddressOf(connection);
    if (!address) {
        return std::nullopt;
    }
    QNetworkProxy::ProxyType type = QNetworkProxy::DefaultProxy;
    if (address->Scheme == QLatin1String("http")) {
        type = QNetworkProxy::HttpProxy;
    } else if (address->Scheme == QLatin1String("socks5") ||
               address->Scheme == QLatin1String("socks5h")) {
        type = QNetworkProxy::Socks5Proxy;
    } else {
        return std::nullopt;
    }
    QNetworkProxy proxy(type, address->Host, static_cast<quint16>(address->Port));
    if (connection.BasicAuthentication) {
        proxy.setUser(connection.ProxyUsername);
        proxy.setPassword(connection.ProxyPassword);
    }
    return proxy;
}

void UseEngineProxy(const QNetworkProxy& proxy) {
    // With the system configuration off, the application proxy set next is the one in force.
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    QNetworkProxy::setApplicationProxy(proxy);
}

} // namespace zelmox
