/*
 * Turns the asynchronous content fetch into a blocking call by running a local event loop until
 * the fetch reports back, and pauses the same way with a one-shot timer.
 */
#include "app/FetchAndWait.h"

#include <QEventLoop>
#include <QTimer>

namespace zelmox {

FetchResult FetchAndWait(ContentSource& source, const std::string& address) {
    FetchResult result;
    QEventLoop loop;
    ContentFetch* fetch = source.FetchContent(QByteArray::fromStdString(address));
    QObject::connect(fetch, &ContentFetch::Finished, &loop, [&](const FetchResult& finished) {
        result = finished;
        loop.quit();
    });
    loop.exec();
    return result;
}

void WaitSeconds(int seconds) {
    QEventLoop loop;
    QTimer::singleShot(std::chrono::seconds(seconds), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace zelmox
