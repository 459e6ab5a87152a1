/*
 * Puts a counting script into a page before it loads, then, once started, asks it every
 * PollIntervalMs how many of its script-made requests and added scripts or frames are in flight
 * and how long it has been since the last start or end. Each answer is judged together with the
 * load state, which the loadingChanged handler keeps, and the RequestStamp's time since any
 * request started; every measure must show QuietPeriodMs of quiet. The poll timer is single-shot
 * and is rearmed only after an answer has been judged, so at most one query is outstanding at a
 * time. Construct the watch before the page loads and call Start after its load has ended.
 */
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

    // Scripts and frames the page adds load without either; each counts from its insertion until
    // it has loaded or failed, has left the document, or has counted for %1 ms: nothing tells of
    // one that never loads, and the page may have spoilt its events.
    const setTimer = window.setTimeout.bind(window);
    const clearTimer = window.clearTimeout.bind(window);
    const listen = EventTarget.prototype.addEventListener;
    const added = new Map();
    // A script runs once: put back into the document, it loads nothing.
    const ran = new WeakSet();
    // Scripts written as markup (innerHTML) never run; unlike the ones a script makes, they are
    // not async.
    const loads = (element) => {
        if (element instanceof HTMLScriptElement) {
            const type = element.type.trim().toLowerCase();
            const runs = type === '' || type === 'module' ||
                /^(text|application)\/(x-)?(java|ecma)script$/.test(type);
            return runs && element.src !== '' && element.async && !element.noModule &&
                !ran.has(element);
        }
        const frame = element instanceof HTMLIFrameElement || element instanceof HTMLFrameElement;
        return frame && /^https?:/i.test(element.src);
    };
    const track = (element) => {
        if (added.has(element) || !loads(element)) {
            return;
        }
        ran.add(element);
        begin();
        const done = () => {
            if (added.delete(element)) {
                clearTimer(timer);
                end();
            }
        };
        const timer = setTimer(done, %1);
        added.set(element, done);
        listen.call(element, 'load', done, { once: true });
        listen.call(element, 'error', done, { once: true });
    };
    // The document's load waits for what it holds and what its scripts add while it loads; from
    // then on, what is added is looked through once: a subtree from its topmost node added.
    const selector = 'script[src], iframe[src], frame[src]';
    const observer = new MutationObserver((records) => {
        const nodes = new Set(records.flatMap((record) => [...record.addedNodes]));
        for (const node of nodes) {
            if (node instanceof Element) {
                track(node);
                if (node.firstElementChild !== null && !nodes.has(node.parentNode)) {
                    node.querySelectorAll(selector).forEach(track);
                }
            }
        }
    });
    // Caught on its way down, before the page's own listeners can keep it from others; the loads
    // of the document's scripts and frames come this way too.
    listen.call(window, 'load', (event) => {
        if (event.target === document) {
            observer.observe(document, { childList: true, subtree: true });
        }
    }, { capture: true });
    const forgetRemoved = () => {
        for (const [element, done] of added) {
            if (!element.isConnected) {
                done();
            }
        }
    };

    Object.defineProperty(window, '__renderActivity', {
        value: () => {
            forgetRemoved();
            return [inFlight, performance.now() - last];
        },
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
    // arg replaces both %1 placeholders in the script, so the time each added script or frame may
    // count is AddedLoadLimitMs.
    script.setSourceCode(QString::fromLatin1(ActivityScript).arg(AddedLoadLimitMs));
    // At document creation, so fetch and XMLHttpRequest are wrapped before any of the page's own
    // scripts can take a reference to the originals.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The page's own world, since the wrappers must replace the window objects the page itself
    // calls; the query in Poll reads __renderActivity from this same world.
    script.setWorldId(QWebEngineScript::MainWorld);
    // The top frame only: what subframes request counts only by its start, through the
    // RequestStamp.
    script.setRunsOnSubFrames(false);
    page_.scripts().insert(script);

    // Single-shot and restarted only from Judge, so a slow answer delays the next poll instead of
    // letting queries pile up.
    poll_.setSingleShot(true);
    poll_.setInterval(PollIntervalMs);
    connect(&poll_, &QTimer::timeout, this, &SettleWatch::Poll);
    connect(&page_, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) {
                // Any status but started (succeeded, failed, stopped) counts as not loading; the
                // clock restarts on each change, so quiet counts from the latest start or end of a
                // load.
                loading_ = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
                sinceLoad_.start();
            });
}

void SettleWatch::Start() {
    // The load is taken to have ended already, so the quiet window counts from here; the first
    // poll comes PollIntervalMs later.
    loading_ = false;
    sinceLoad_.start();
    poll_.start();
}

void SettleWatch::Poll() {
    // The answer may come after the watch is gone, or (the page being deleted) never.
    const QPointer<SettleWatch> self(this);
    // A null answer, where the document carries no script, leaves Judge with its defaults.
    page_.runJavaScript(QString::fromLatin1(ActivityQuery), QWebEngineScript::MainWorld,
                        [self](const QVariant& activity) {
                            if (self) {
                                self->Judge(activity);
                            }
                        });
}

void SettleWatch::Judge(const QVariant& activity) {
    // Defaults for an answer that is not a two-element list: nothing in flight and idle without
    // limit, so the decision rests on the load state and the RequestStamp alone.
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
    // Every measure must pass; "<= 0" lets a count the page drove below zero read as none in
    // flight. An answer of [1, 9000] fails on the open request however long the page has been
    // idle, and [0, 20] fails until another answer shows QuietPeriodMs without a change.
    if (quiet) {
        // The timer is left stopped, so no further poll follows unless Start is called again.
        emit Settled();
    } else {
        // Not quiet yet: one more poll after PollIntervalMs.
        poll_.start();
    }
}

} // namespace zelmox
