/*
 * Checks HttpClient's proxy settings against a local TinyProxy and the fixture's origin page. Each
 * test builds a TSettings with ProxySettings, changes fields as needed, and passes it to a client
 * through ApplyConnectionSettings. The tests then compare proxy.RequestCount with the origin's
 * request log. ViaProxy reads the Via headers the origin saw to tell which requests came through
 * the proxy. The cases cover good and bad credentials, an empty server name, turning the proxy
 * off, and settings the library refuses.
 */
#include "FetchTestSupport.h"
#include "TinyProxy.h"
#include "scan/HttpClient.h"
#include "settings/Settings.h"

#include <string>

namespace zelmox::test {
namespace {

// An origin page that tells proxied requests (tinyproxy's Via header) from direct ones.
class ProxyTest : public WebFetchTest {
protected:
    // Each test gets the same single origin page, served before any proxy starts.
    void SetUp() override {
        Answer("/page", 200, "origin page");
        Serve();
    }

    // Whether each request for the page so far came through the proxy, oldest first.
    std::vector<bool> ViaProxy() const {
        std::vector<bool> proxied;
        for (const httplib::Headers& headers : requests_.Headers("/page")) {
            const auto via = HeaderValues(headers, "Via");
            // A request counts as proxied only when it has exactly one Via header naming the
            // proxy; a missing or repeated header counts as direct.
            proxied.push_back(via.size() == 1 &&
                              via[0].find(TinyProxy::ViaName) != std::string::npos);
        }
        return proxied;
    }

    static TSettings ProxySettings(int port, bool basicAuthentication, const std::string& user,
                                   const std::string& password) {
        TSettings settings;
        settings.UseProxySettings = true;
        settings.ProxyServer = "127.0.0.1";
        settings.ProxyPort = port;
        settings.BasicAuthentication = basicAuthentication;
        settings.ProxyUsername = user;
        settings.ProxyPassword = password;
        return settings;
    }
};

TEST_F(ProxyTest, RightCredentialsGetThroughTheProxy) {
    // This proxy demands exactly these credentials.
    TinyProxy proxy("watcher", "s3cret");
    ASSERT_TRUE(proxy.Start()) << proxy.Log();
    ApplyConnectionSettings(client_, ProxySettings(proxy.Port(), true, "watcher", "s3cret"));

    EXPECT_TRUE(Succeeded(Fetch(client_, Url("/page")), "origin page")) << proxy.Log();
    EXPECT_EQ(ViaProxy(), std::vector<bool>{true});
    EXPECT_GE(proxy.RequestCount(), 1);
}

TEST_F(ProxyTest, WrongOrUnsentCredentialsFail) {
    TinyProxy proxy("watcher", "s3cret");
    ASSERT_TRUE(proxy.Start()) << proxy.Log();
    struct Case {
        const char* name;
        TSettings settings;
    };
    const Case cases[] = {
        {"wrong password", ProxySettings(proxy.Port(), true, "watcher", "guess")},
        {"wrong user", ProxySettings(proxy.Port(), true, "someone", "s3cret")},
        {"authentication off", ProxySettings(proxy.Port(), false, "watcher", "s3cret")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh client, so no connection or credential state from an earlier case
        // carries over.
        HttpClient client;
        ApplyConnectionSettings(client, c.settings);
        EXPECT_TRUE(Failed(Fetch(client, Url("/page"))));
    }
    // None of the rejected fetches reached the origin, so the client never fell back to a direct
    // connection.
    EXPECT_EQ(requests_.Count("/page"), 0);
    // All three cases reached the proxy, so each one failed there and not before connecting.
    EXPECT_GE(proxy.RequestCount(), 3);
}

TEST_F(ProxyTest, EmptyProxyServerMeansDirect) {
    TinyProxy proxy;
    ASSERT_TRUE(proxy.Start()) << proxy.Log();
    TSettings settings = ProxySettings(proxy.Port(), false, "", "");
    // UseProxySettings stays true; only the server name is empty.
    settings.ProxyServer.clear();
    ApplyConnectionSettings(client_, settings);

    EXPECT_TRUE(Succeeded(Fetch(client_, Url("/page")), "origin page"));
    EXPECT_EQ(ViaProxy(), std::vector<bool>{false});
    EXPECT_EQ(proxy.RequestCount(), 0);
}

TEST_F(ProxyTest, SwitchingTheProxyOffConnectsDirectly) {
    TinyProxy proxy;
    ASSERT_TRUE(proxy.Start()) << proxy.Log();
    TSettings settings = ProxySettings(proxy.Port(), false, "", "");
    ApplyConnectionSettings(client_, settings);
    ASSERT_TRUE(Succeeded(Fetch(client_, Url("/page")), "origin page")) << proxy.Log();

    // The server stays stored; only the switch changes.
    settings.UseProxySettings = false;
    // The change is applied to the same client_ that has already used the proxy, so the new
    // setting must replace the old one.
    ApplyConnectionSettings(client_, settings);
    EXPECT_TRUE(Succeeded(Fetch(client_, Url("/page")), "origin page"));
    // Oldest first: the first fetch went through the proxy and the second went direct, so
    // RequestCount stays at 1.
    EXPECT_EQ(ViaProxy(), (std::vector<bool>{true, false}));
    EXPECT_EQ(proxy.RequestCount(), 1);
}

// Going direct instead would pass by the proxy the user asked for.
TEST_F(ProxyTest, ProxySettingTheLibraryRefusesFailsTheFetchAndNothingGoesDirect) {
    TinyProxy proxy("watcher", "s3cret");
    ASSERT_TRUE(proxy.Start()) << proxy.Log();
    // A one-character string holding NUL, built with an explicit length so the NUL becomes part of
    // the name rather than ending it.
    const std::string nul(1, '\0');
    const struct {
        const char* name;
        std::string server;
        int port;
        std::string user;
    } cases[] = {
        {"port out of range", "127.0.0.1", 65536, "watcher"},
        {"negative port", "127.0.0.1", -1, "watcher"},
        {"blank in the name", "127.0.0.1 proxy", proxy.Port(), "watcher"},
        {"NUL before the name", nul + "127.0.0.1", proxy.Port(), "watcher"},
        {"NUL in the user name", "127.0.0.1", proxy.Port(), "watcher" + nul + "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSettings settings = ProxySettings(c.port, true, c.user, "s3cret");
        settings.ProxyServer = c.server;
        // 65536 lies one past the largest TCP port, and -1 is below the smallest.
        HttpClient client;
        ApplyConnectionSettings(client, settings);
        const FetchReport report = Fetch(client, Url("/page"));
        EXPECT_TRUE(Failed(report));
        // The failure is reported as ProxyRefused with a fixed reason, which sets it apart from a
        // failed connection.
        EXPECT_EQ(report.failure, FetchFailure::ProxyRefused);
        EXPECT_EQ(report.reason, "proxy setting refused");
    }
    EXPECT_EQ(requests_.Count("/page"), 0);
    // Neither the origin nor the proxy received anything, so the refusal happened before any
    // connection was made.
    EXPECT_EQ(proxy.RequestCount(), 0);
}

} // namespace
} // namespace zelmox::test
