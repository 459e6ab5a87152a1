#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QVariant;
class QWebEnginePage;

namespace zelmox {

class RequestStamp;

// Tells when a loaded page has left the network quiet for QuietPeriodMs since its load ended: no
// request of its scripts in flight, and none started, by anyone, for that long.
//
// The engine tells when a request starts (the page's RequestStamp) but never when one ends. A
// script put into the page before any of its own wraps fetch and XMLHttpRequest, the ways a page
// asks for the data it writes, and watches for the scripts and frames it adds, to count those in
// flight and stamp the last start or end; the watch reads that back every PollIntervalMs.
// Requests the page makes otherwise (styles, workers, what its frames ask for) count by their
// start only. The page can spoil its own count, never more: a page that never looks quiet is
// ended by the settle limit.
class SettleWatch : public QObject {
    Q_OBJECT

public:
    static constexpr int PollIntervalMs = 100;

    // Puts the counting script into the page, which must not have started loading.
    SettleWatch(QWebEnginePage& page, const RequestStamp& requests);

    // Watches from now on (after the page's load ended); Settled comes once.
    void Start();

signals:
    void Settled();

private:
    void Poll();
    void Judge(const QVariant& activity);

    QWebEnginePage& page_;
    const RequestStamp& requests_;
    QTimer poll_;
    QElapsedTimer sinceLoad_;
    bool loading_ = true;
};

} // namespace zelmox
