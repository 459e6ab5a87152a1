#include "RenderTestSupport.h"
#include "TinyProxy.h"
#include "scan/FetchReasons.h"

namespace zelmox::test {
namespace {

// A host that only the proxy reaches: the engine would take any name of this machine past it.
const std::string Site = "http://zelmox-render.test";
// Its addresses as the proxy hands them on to the test server.
const std::string Forwarded = "http://zelmox-render.test:80";

ConnectionSettings ThroughProxy(const QString& server, int port) {
    ConnectionSettings connection;
    connection.UseProxySettings = true;
    connection.ProxyServer = server;
    connection.ProxyPort = port;
    return connection;
}

// Every request of a rendered page, its scripts' too, goes through the proxy the settings name,
// with their credentials.
TEST_F(RenderTest, EveryRequestGoesThroughTheSettingsProxy) {
    server_.SetBody(Forwarded + "/data.json", R"({"text": "by way of the proxy"})");
    server_.SetBody(Forwarded + "/page",
                    ScriptPage("fetch('/data.json').then(r => r.json()).then(d => out(d.text));"));
    for (const bool credentials : {false, true}) {
        SCOPED_TRACE(credentials ? "with credentials" : "open proxy");
        TinyProxy proxy = credentials ? TinyProxy("watcher", "s3cret") : TinyProxy();
        proxy.ForwardTo(server_.Port());
        ASSERT_TRUE(proxy.Start());
        ConnectionSettings connection = ThroughProxy("127.0.0.1", proxy.Port());
        connection.BasicAuthentication = credentials;
        connection.ProxyUsername = "watcher";
        connection.ProxyPassword = "s3cret";
        PageRenderer renderer(connection);
        EXPECT_TRUE(RenderedWith(RenderAndWait(renderer, Site + "/page"),
                                 "<p id=\"out\">by way of the proxy</p>"))
            << proxy.Log();
        EXPECT_GE(proxy.RequestCount(), 2);
    }
}

// A proxy the engine cannot use stops the render before any request: going on without it could
// pass the proxy by.
TEST_F(RenderTest, UnusableProxySettingFailsTheRender) {
    server_.SetBody("/page", "<p>direct</p>");
    const struct {
        const char* why;
        QString server;
        int port;
    } cases[] = {
        {"no host", QStringLiteral("http://"), 8080},
        {"unreadable name", QStringLiteral("http://[::1"), 8080},
        {"scheme the engine has not", QStringLiteral("ftp://127.0.0.1"), 8080},
        {"port out of range", QStringLiteral("127.0.0.1"), 70000},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.why);
        PageRenderer renderer(ThroughProxy(each.server, each.port));
        EXPECT_TRUE(FailedWith(RenderAndWait(renderer, Url("/page")), ProxyRefusedReason));
    }
    EXPECT_EQ(server_.Hits("/page"), 0);
    PageRenderer direct(ThroughProxy(QString(), 8080));
    EXPECT_TRUE(RenderedWith(RenderAndWait(direct, Url("/page")), "<p>direct</p>"))
        << "an empty server is no proxy";
}

} // namespace
} // namespace zelmox::test
