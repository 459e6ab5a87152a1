// With no time to spare in any turn of the event loop, every piece of data waits for a turn of its
// own: transfers pause, sockets wait, and everything still arrives whole.
#include "FetchTestSupport.h"
#include "scan/CurlHandles.h"
#include "scan/CurlMulti.h"
#include "scan/HttpClient.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelmox::test {
namespace {

constexpr std::chrono::microseconds NoTime{0};

class TurnBudgetTest : public WebFetchTest {};

TEST_F(TurnBudgetTest, LargeBodiesArrivingInOneTurnComeBackWholeWhenEveryTurnRunsOut) {
    std::vector<std::string> bodies;
    for (int page = 0; page < 4; ++page) {
        bodies.push_back(PatternedBody(3 << 20, page + 3));
        Answer("/page" + std::to_string(page), 200, bodies.back());
    }
    Serve();
    client_.SetTurnBudget(NoTime);

    std::vector<std::unique_ptr<QSignalSpy>> finished;
    for (std::size_t page = 0; page < bodies.size(); ++page) {
        ContentFetch* fetch =
            client_.FetchContent(QByteArray::fromStdString(Url("/page" + std::to_string(page))));
        finished.push_back(std::make_unique<QSignalSpy>(fetch, &ContentFetch::Finished));
    }
    // Meanwhile every page fills its socket: the first turn finds them all ready at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    for (std::size_t page = 0; page < bodies.size(); ++page) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(finished[page]->count() > 0 || finished[page]->wait(20'000));
        const auto result = finished[page]->takeFirst().at(0).value<FetchResult>();
        EXPECT_TRUE(result.Ok) << result.Reason.toStdString();
        EXPECT_TRUE(result.Content.toStdString() == bodies[page])
            << result.Content.size() << " bytes came";
    }
}

// A transfer of the test's own that pauses, as a fetch does, when the turn is spent.
class PausingTransfer final : public CurlMulti::Transfer {
public:
    PausingTransfer(CurlMulti& multi, const std::string& url, long timeoutMs = 0)
        : multi_(multi), easy_(curl_easy_init()) {
        curl_easy_setopt(easy_.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy_.get(), CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(easy_.get(), CURLOPT_WRITEFUNCTION, &PausingTransfer::OnBody);
        curl_easy_setopt(easy_.get(), CURLOPT_WRITEDATA, static_cast<void*>(this));
        added_ = !multi_.Add(easy_.get(), *this).has_value();
    }

    void TransferDone(int code) override {
        done_ = true;
        code_ = code;
    }
    void ClientGone() override {}

    // As a fetch aborts: the handle leaves the transfers, then goes.
    void Abort() {
        multi_.Remove(easy_.get());
        easy_.reset();
    }

    CURL* Handle() const { return easy_.get(); }
    std::function<void()> Paused = [] {};
    bool Added() const { return added_; }
    bool Done() const { return done_; }
    int Code() const { return code_; }

private:
    static std::size_t OnBody(char*, std::size_t size, std::size_t count, void* self) {
        auto& transfer = *static_cast<PausingTransfer*>(self);
        if (transfer.multi_.TurnSpent()) {
            transfer.multi_.ResumeNextTurn(transfer.easy_.get());
            transfer.Paused();
            return CURL_WRITEFUNC_PAUSE;
        }
        return size * count;
    }

    CurlMulti& multi_;
    EasyHandle easy_;
    bool added_ = false;
    bool done_ = false;
    int code_ = -1;
};

// The next turn must not resume a handle that is gone.
TEST(CurlMultiTest, TransferAbortedWhilePausedIsNotResumed) {
    LocalHttpServer server;
    server.Page("/large", [] { return std::string(8 << 20, 'x'); });
    ASSERT_TRUE(server.Start());
    CurlMulti multi;
    multi.SetTurnBudget(NoTime);
    PausingTransfer transfer(multi, server.Url("/large"));
    ASSERT_TRUE(transfer.Added());
    CURL* const handle = transfer.Handle();

    // The loop ends with the turn in which the transfer paused, before the next turn resumes it.
    QEventLoop untilPaused;
    transfer.Paused = [&untilPaused] { untilPaused.quit(); };
    QTimer::singleShot(5000, &untilPaused, &QEventLoop::quit);
    untilPaused.exec();
    ASSERT_TRUE(multi.ResumesNextTurn(handle));
    ASSERT_FALSE(transfer.Done());
    transfer.Abort();

    EXPECT_FALSE(multi.ResumesNextTurn(handle));
    QTest::qWait(50);
    EXPECT_FALSE(transfer.Done()) << "a removed transfer was told it ended";
}

// A time-out of the network library is no socket event: deferring it to the next turn, as socket
// events are, would lose it (the library asks for each time-out once). Here the time-out comes due
// in a turn that is spent already, and must still end the transfer.
TEST(CurlMultiTest, TimeOutDueInASpentTurnStillEndsTheTransfer) {
    // Silent for longer than the test waits: no reply may end the transfer in the time-out's place.
    Stall stall;
    LocalHttpServer server;
    const auto wake = qScopeGuard([&stall] { stall.Release(); });
    server.Server().Get("/silent", [&stall](const httplib::Request&, httplib::Response& reply) {
        stall.For(std::chrono::seconds(10));
        reply.set_content("too late", "text/plain");
    });
    ASSERT_TRUE(server.Start());
    CurlMulti multi;
    multi.SetTurnBudget(NoTime);
    PausingTransfer transfer(multi, server.Url("/silent"), 300);
    ASSERT_TRUE(transfer.Added());
    // Connected and asked; now only the library's time-out, due at 300 ms, can end it.
    QTest::qWait(100);
    ASSERT_FALSE(transfer.Done());

    // A timer due before the time-out opens the turn. With the thread busy past both, the event
    // loop then finds both due and fires them one after the other in one turn.
    QTimer opener;
    opener.setSingleShot(true);
    QObject::connect(&opener, &QTimer::timeout, &multi, [&multi] { multi.TurnSpent(); });
    opener.start(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));

    EXPECT_TRUE(QTest::qWaitFor([&transfer] { return transfer.Done(); }, 3000))
        << "the time-out was dropped";
    EXPECT_EQ(transfer.Code(), CURLE_OPERATION_TIMEDOUT);
}

} // namespace
} // namespace zelmox::test
