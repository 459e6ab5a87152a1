// The pause between requests to one host: each host is asked at most once a pause, no host waits
// for another's pause, and pages the browser engine fetches are not paced here.
#include "EngineTestSupport.h"

#include <chrono>
#include <mutex>

namespace zelmox::test {
namespace {

using SteadyClock = std::chrono::steady_clock;

// When each request reached the server, by the host it was addressed to.
class ArrivalLog {
public:
    explicit ArrivalLog(LocalHttpServer& server) {
        // Every request on a connection of its own, so that each comes as late after its start as
        // the others: a kept-alive connection would bring the later ones in sooner.
        server.Server().set_keep_alive_max_count(1);
        server.Server().Get(".*", [this](const httplib::Request& request,
                                         httplib::Response& reply) {
            const std::lock_guard lock(mutex_);
            arrivals_[request.get_header_value("Host").substr(0, 9)].push_back(SteadyClock::now());
            reply.set_content("page " + request.path, "text/html");
        });
    }
    std::map<std::string, std::vector<SteadyClock::time_point>> Arrivals() const {
        const std::lock_guard lock(mutex_);
        return arrivals_;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<SteadyClock::time_point>> arrivals_;
};

long long MsBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

TEST(HostPauseTest, RequestsToOneHostStartAPauseApartAndOtherHostsGoOn) {
    // What the event loop and a loaded machine may add to a wait, and how much sooner after its
    // start one request may arrive than another.
    constexpr long long Slack = 150;
    constexpr long long ArrivalJitter = 10;
    const struct Case {
        const char* Name;
        int PauseMs;
        std::vector<std::string> Hosts;
        bool Rendered;
    } cases[] = {
        {"no pause", 0, {"127.0.0.1", "127.0.0.1", "127.0.0.1"}, false},
        {"two hosts",
         250,
         {"127.0.0.1", "127.0.0.1", "127.0.0.1", "localhost", "localhost"},
         false},
        {"rendered pages", 250, {"127.0.0.1", "127.0.0.1", "127.0.0.1"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        LocalHttpServer server;
        const ArrivalLog log(server);
        ASSERT_TRUE(server.Start());
        ScanRig rig;
        for (std::size_t i = 0; i < c.Hosts.size(); ++i) {
            const std::string address = "http://" + c.Hosts[i] + ":" +
                                        std::to_string(server.Port()) + "/p" + std::to_string(i);
            TWatchObject object = AddedWatch(address, ScanEntireFile, "old");
            object.Watch.Render = c.Rendered ? 1 : 0;
            AddRow(rig.Model.Tab(0), std::move(object));
        }
        ScanLimits limits;
        limits.MaxPerHost = 4;
        limits.HostPause = std::chrono::milliseconds(c.PauseMs);
        rig.Engine.SetLimits(limits);

        const auto start = SteadyClock::now();
        ASSERT_TRUE(rig.Run());
        const long long paced = c.Rendered ? 0 : c.PauseMs;
        std::size_t requests = 0;
        for (auto& [host, times] : log.Arrivals()) {
            SCOPED_TRACE(host);
            requests += times.size();
            std::sort(times.begin(), times.end());
            EXPECT_LT(MsBetween(start, times.front()), Slack) << "held up by another host";
            for (std::size_t i = 1; i < times.size(); ++i) {
                const long long gap = MsBetween(times[i - 1], times[i]);
                EXPECT_GE(gap, paced - ArrivalJitter);
                EXPECT_LT(gap, paced + Slack);
            }
        }
        EXPECT_EQ(requests, c.Hosts.size());
    }
}

// A pause counts from the last request to the host, also one of the scan before.
TEST(HostPauseTest, NextScanWaitsOutThePauseOfTheLastRequest) {
    LocalHttpServer server;
    const ArrivalLog log(server);
    ASSERT_TRUE(server.Start());
    ScanRig rig;
    AddRow(rig.Model.Tab(0), AddedWatch(server.Url("/p"), ScanEntireFile, "old"));
    ScanLimits limits;
    limits.HostPause = std::chrono::milliseconds(400);
    rig.Engine.SetLimits(limits);

    ASSERT_TRUE(rig.Run());
    ASSERT_TRUE(rig.Run());
    const std::vector<SteadyClock::time_point> times = log.Arrivals().begin()->second;
    ASSERT_EQ(times.size(), 2u);
    EXPECT_GE(MsBetween(times[0], times[1]), 400 - 10);
}

} // namespace
} // namespace zelmox::test
