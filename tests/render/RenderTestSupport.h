#pragma once

#include "PageServer.h"
#include "render/PageRenderer.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace zelmox {

inline void PrintTo(const RenderResult& result, std::ostream* out) {
    *out << (result.Ok ? "ok with " + result.Content.left(300).toStdString()
                       : "failed: " + result.Failure.toStdString());
}

namespace test {

// Long enough for the slowest bound a test sets, short enough to end a test that hangs.
constexpr int RenderWaitMs = 60'000;

// What a render reported, if it did within the wait.
struct Rendered {
    bool Reported = false;
    RenderResult Result;
};

inline void PrintTo(const Rendered& rendered, std::ostream* out) {
    if (!rendered.Reported) {
        *out << "no report";
        return;
    }
    zelmox::PrintTo(rendered.Result, out);
}

// Keeps what a request reports.
inline void Keep(RenderRequest* request, Rendered& rendered) {
    QObject::connect(request, &RenderRequest::Finished, [&rendered](const RenderResult& result) {
        rendered.Reported = true;
        rendered.Result = result;
    });
}

inline Rendered RenderAndWait(PageRenderer& renderer, const std::string& address) {
    Rendered rendered;
    const QPointer<RenderRequest> request = renderer.Render(QByteArray::fromStdString(address));
    Keep(request, rendered);
    const bool reported = QTest::qWaitFor([&rendered] { return rendered.Reported; }, RenderWaitMs);
    if (!reported && request) {
        request->Abort();
    }
    return rendered;
}

inline ::testing::AssertionResult RenderedWith(const Rendered& rendered, const std::string& text) {
    if (rendered.Reported && rendered.Result.Ok &&
        rendered.Result.Content.contains(QByteArray::fromStdString(text))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "expected content with " << text << ", got " << ::testing::PrintToString(rendered);
}

inline ::testing::AssertionResult FailedWith(const Rendered& rendered, const std::string& reason) {
    if (rendered.Reported && !rendered.Result.Ok && rendered.Result.Content.isEmpty() &&
        rendered.Result.Failure.toStdString() == reason) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "expected failure \"" << reason << "\", got " << ::testing::PrintToString(rendered);
}

// A page whose script writes its result into <p id="out">; out(text) does that.
inline std::string ScriptPage(const std::string& script, const std::string& body = {}) {
    return "<!DOCTYPE html><html><head><title>page</title></head><body>" + body +
           "<p id=\"out\"></p><script>function out(text) { "
           "document.getElementById('out').textContent = text; }\n" +
           script + "</script></body></html>";
}

// A port on 127.0.0.1 that nothing listens on.
inline int ClosedPort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(socket);
    return ntohs(address.sin_port);
}

// A renderer and the test server, with limits short enough for tests that wait them out.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.Started()); }

    std::string Url(const std::string& path) const { return server_.Url(path); }
    Rendered Render(const std::string& path) { return RenderAndWait(renderer_, Url(path)); }

    PageServer server_;
    PageRenderer renderer_;
};

} // namespace test
} // namespace zelmox
