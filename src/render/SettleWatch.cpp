#include "render/SettleWatch.h"

#include "render/RenderLimits.h"
#include "render/RequestStamp.h"

#include <QPointer>
#include <QVariant>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <limits>

namespace zelmox {

namespace {

// Defined before the page's own scripts run, in the page's world so that its calls pass through.
constexpr char ActivityScript[] = R"(
(() => {
    'use strict';
    let inFlight = 0;
    let last = performance.now();
    const begin = () => { inFlight += 1; last = performance.now(); };
    const end = () => { inFlight -= 1; last = performance.now(); };
    const pageFetch = window.fetch;
    window.fetch = function (...args) {
        begin();
        try {
            const answer = pageFetch.apply(this, args);
            answer.then(end, end);
            return answer;
        } catch (error) {
            end();
            throw error;
        }
    };
    const send = XMLHttpRequest.prototype.send;
    XMLHttpRequest.prototype.send = function (...args) {
        begin();
        this.addEventListener('loadend', end, { once: true });
        try {
            return send.apply(this, args);
        } catch (error) {
            end();
            throw error;
        }
    };
    Object.defineProperty(window, '__renderActivity', {
        value: () => [inFlight, performance.now() - last],
    });
})();
)";

// In flight, and milliseconds since the last start or end; null where the script is missing (a
// document that is not a web page's).
constexpr char ActivityQuery[] =
    "typeof window.__renderActivity === 'function' ? window.__renderActivity() : null";

} // namespace

SettleWatch::SettleWatch(QWebEnginePage& page, const RequestStamp& requests)
    : page_(page), requests_(requests) {
    QWebEngineScript script;
    script.setName(QStringLiteral("activity"));
    script.setSourceCode(QString::fromLatin1(ActivityScript));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    page_.scripts().insert(script);

    poll_.setSingleShot(true);
    poll_.setInterval(PollIntervalMs);
    connect(&poll_, &QTimer::timeout, this, &SettleWatch::Poll);
    connect(&page_, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) {
                loading_ = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
                sinceLoad_.start();
            });
}

void SettleWatch::Start() {
    loading_ = false;
    sinceLoad_.start();
    poll_.start();
}

void SettleWatch::Poll() {
    // The answer may come after the watch is gone, or (the page being deleted) never.
    const QPointer<SettleWatch> self(this);
    page_.runJavaScript(QString::fromLatin1(ActivityQuery), QWebEngineScript::MainWorld,
                        [self](const QVariant& activity) {
                            if (self) {
                                self->Judge(activity);
                            }
                        });
}

void SettleWatch::Judge(const QVariant& activity) {
    double inFlight = 0;
    double pageIdleMs = std::numeric_limits<double>::infinity();
    const QVariantList values = activity.toList();
    if (values.size() == 2) {
        inFlight = values.at(0).toDouble();
        pageIdleMs = values.at(1).toDouble();
    }
    // Quiet counts from the end of the load at the earliest: what the page does as it starts
    // running is what the wait is for.
    const bool quiet = !loading_ && sinceLoad_.elapsed() >= QuietPeriodMs && inFlight <= 0 &&
                       pageIdleMs >= QuietPeriodMs &&
                       requests_.SinceLastStart().count() >= QuietPeriodMs;
    if (quiet) {
        emit Settled();
    } else {
        poll_.start();
    }
}

} // namespace zelmox
