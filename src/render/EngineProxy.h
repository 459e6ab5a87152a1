#pragma once

#include "scan/ConnectionSettings.h"

#include <QNetworkProxy>
#include <optional>

namespace zelmox {

// The proxy the engine is to use for the settings: none (a direct connection) unless they name one
// with the proxy switched on; nothing when they name one the engine cannot use (a scheme other
// than http or socks5, a name without a host, a port out of range), and then no page may load.
std::optional<QNetworkProxy> EngineProxyOf(const ConnectionSettings& connection);

// Makes the engine's requests from now on go through the proxy, and only through it. The engine
// reads the application's proxy, and the environment's proxy variables unless the application
// has turned the system's configuration off; both are set here, for the whole program.
void UseEngineProxy(const QNetworkProxy& proxy);

} // namespace zelmox
