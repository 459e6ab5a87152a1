#pragma once

#include "LocalHttpServer.h"
#include "scan/ContentFetch.h"
#include "scan/HttpClient.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <httplib.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zelmox::test {

// Bytes of every value, in a pattern that differs by seed: a piece lost, doubled or swapped shows.
inline std::string PatternedBody(std::size_t bytes, int seed) {
    std::string body(bytes, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) {
        body[i] = static_cast<char>(i * seed + i / 4096);
    }
    return body;
}

// What one fetch reported, and when.
struct FetchReport {
    bool finished = false; // Finished arrived within the limit
    bool ok = false;
    std::string content;
    FetchFailure failure = FetchFailure::None;
    std::string reason;
    int status = 0;
    std::string contentType;
    qint64 elapsedMs = 0;
};

inline void PrintTo(const FetchReport& report, std::ostream* out) {
    *out << (report.finished ? (report.ok ? "ok" : "failed") : "unfinished") << " after "
         << report.elapsedMs << " ms with " << ::testing::PrintToString(report.content);
    if (report.finished && !report.ok) {
        *out << ", " << static_cast<int>(report.failure) << " \"" << report.reason << '"';
    }
}

// Starts a fetch and waits (bounded) for its one report; a fetch still running then is aborted.
// With busyMs the thread first does nothing else for that long, as one busy drawing would.
inline FetchReport Fetch(ContentSource& source, const std::string& address, int limitMs = 10'000,
                         int busyMs = 0) {
    QElapsedTimer timer;
    timer.start();
    const QPointer<ContentFetch> fetch = source.FetchContent(QByteArray::fromStdString(address));
    QSignalSpy spy(fetch.data(), &ContentFetch::Finished);
    std::this_thread::sleep_for(std::chrono::milliseconds(busyMs));
    FetchReport report;
    report.finished = spy.wait(limitMs);
    report.elapsedMs = timer.elapsed();
    if (!report.finished && fetch) {
        fetch->Abort();
    }
    if (report.finished) {
        const auto result = spy.takeFirst().at(0).value<FetchResult>();
        report.ok = result.Ok;
        report.content = result.Content.toStdString();
        report.failure = result.Failure;
        report.reason = result.Reason.toStdString();
        report.status = result.Status;
        report.contentType = result.ContentType.toStdString();
    }
    return report;
}

// A server that answers every request with the same bytes, exactly as given, and a moment later
// drops the connection (with a reset, when asked): one that dies in the middle of a body, or says
// what no well-behaved server would.
class RawReplyServer {
public:
    explicit RawReplyServer(std::string response, bool reset = false)
        : response_(std::move(response)), reset_(reset) {}
    ~RawReplyServer() {
        if (listener_ < 0) {
            return;
        }
        ::shutdown(listener_, SHUT_RDWR); // wakes accept()
        if (thread_.joinable()) {
            thread_.join();
        }
        ::close(listener_);
    }
    RawReplyServer(const RawReplyServer&) = delete;
    RawReplyServer& operator=(const RawReplyServer&) = delete;

    bool Start() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return false;
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
        return true;
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    void Serve() {
        for (;;) {
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) {
                return;
            }
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
                if (got <= 0) {
                    break;
                }
                request.append(buffer, static_cast<std::size_t>(got));
            }
            ::send(connection, response_.data(), response_.size(), MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (reset_) {
                const linger abortive{1, 0};
                ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abortive, sizeof(abortive));
            }
            ::close(connection);
        }
    }

    std::string response_;
    bool reset_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Runs the event loop (deferred deletions included) until the condition holds; false when it
// still does not after the limit.
template <typename Condition> bool WaitUntil(Condition condition, int limitMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limitMs) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

inline ::testing::AssertionResult Succeeded(const FetchReport& report, const std::string& content) {
    if (report.finished && report.ok && report.content == content) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected ok with " << ::testing::PrintToString(content)
                                         << ", got " << ::testing::PrintToString(report);
}

// A failure reports no content, and says why.
inline ::testing::AssertionResult Failed(const FetchReport& report) {
    if (report.finished && !report.ok && report.content.empty() &&
        report.failure != FetchFailure::None && !report.reason.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "expected a failure, got " << ::testing::PrintToString(report);
}

// The requests a server's handlers have seen; the handlers run on the server's threads.
class RequestLog {
public:
    void Add(const httplib::Request& request) {
        const std::lock_guard lock(mutex_);
        requests_[request.path].push_back(request.headers);
        methods_.push_back(request.method + " " + request.version);
    }

    int Count(const std::string& path) const {
        const std::lock_guard lock(mutex_);
        const auto found = requests_.find(path);
        return found == requests_.end() ? 0 : static_cast<int>(found->second.size());
    }

    // The headers of the path's requests, oldest first.
    std::vector<httplib::Headers> Headers(const std::string& path) const {
        const std::lock_guard lock(mutex_);
        const auto found = requests_.find(path);
        return found == requests_.end() ? std::vector<httplib::Headers>{} : found->second;
    }

    // "GET HTTP/1.1" and the like, one per request.
    std::vector<std::string> Methods() const {
        const std::lock_guard lock(mutex_);
        return methods_;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<httplib::Headers>> requests_;
    std::vector<std::string> methods_;
};

// All values of one header, in the order sent.
inline std::vector<std::string> HeaderValues(const httplib::Headers& headers,
                                             const std::string& name) {
    std::vector<std::string> values;
    const auto [first, last] = headers.equal_range(name);
    for (auto it = first; it != last; ++it) {
        values.push_back(it->second);
    }
    return values;
}

// Lets slow handlers wait without holding up the end of a test: they wake when the test is over.
class Stall {
public:
    // Sleeps for the given time; false when cut short by Release.
    bool For(std::chrono::milliseconds time) {
        std::unique_lock lock(mutex_);
        return !released_.wait_for(lock, time, [this] { return done_; });
    }

    void Release() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
};

// A client and a local web server whose pages record the requests they answer. Tests add pages,
// then call Serve().
class WebFetchTest : public ::testing::Test {
protected:
    // Slow handlers must wake before the server, which waits for them, is stopped.
    ~WebFetchTest() override { stall_.Release(); }

    void Serve() { ASSERT_TRUE(server_.Start()); }
    std::string Url(const std::string& path) const { return server_.Url(path); }
    httplib::Server& Http() { return server_.Server(); }

    // A page answering with a fixed status, body and extra headers.
    void Answer(const std::string& path, int status, std::string body,
                httplib::Headers headers = {}) {
        Http().Get(path, [this, status, body = std::move(body), headers = std::move(headers)](
                             const httplib::Request& request, httplib::Response& response) {
            requests_.Add(request);
            response.status = status;
            for (const auto& [name, value] : headers) {
                response.set_header(name, value);
            }
            response.set_content(body, "text/html");
        });
    }

    Stall stall_;
    RequestLog requests_;
    LocalHttpServer server_;
    HttpClient client_;
};

} // namespace zelmox::test
