/*
 * Test helper that loads a page into one Qt WebEngine page and runs CSS queries against it inside
 * the browser. Query waits for the load, substitutes the queries into QueryScript, runs it in the
 * application script world and passes the JSON reply to Read. The answer holds every element's
 * name in document order and, for each query, either indexes into that list or the engine's error
 * message. Before each load the OnlyThePage interceptor is told which address to allow.
 */
#include "BrowserSelectors.h"

#include "OnlyThePage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <optional>

namespace zelmox::test {

namespace {

// The same limit bounds both the page load and the script run.
constexpr int LoadWaitMs = 30'000;

// Runs in the test's own script world; %1 is the queries as a JSON array. The answer is a JSON
// text: the names of all elements, and for each query the places of what it found or the
// engine's message.
constexpr char QueryScript[] = R"(
(() => {
    const all = Array.from(document.getElementsByTagName('*'));
    const place = new Map(all.map((element, index) => [element, index]));
    const siblingMatches = (element, inner, onlyNext) => {
        for (let s = element.nextElementSibling; s; s = onlyNext ? null : s.nextElementSibling) {
            if (s.matches(inner)) {
                return true;
            }
        }
        return false;
    };
    const has = (element, relation, inner) => {
        if (relation === '+' || relation === '~') {
            return siblingMatches(element, inner, relation === '+');
        }
        return element.querySelector(':scope' + (relation === '>' ? ' > ' : ' ') + inner) !== null;
    };
    const nthOf = (element, a, b, of, last) => {
        if (!element.matches(of)) {
            return false;
        }
        const step = s => last ? s.nextElementSibling : s.previousElementSibling;
        let position = 1;
        for (let s = step(element); s; s = step(s)) {
            position += s.matches(of) ? 1 : 0;
        }
        if (a === 0) {
            return position === b;
        }
        const n = (position - b) / a;
        return Number.isInteger(n) && n >= 0;
    };
    const attribute = (element, name, op, text) => {
        const value = element.getAttribute(name);
        switch (op) {
        case '=': return value === text;
        case '~=': return /^[^ \t\n\r\f]+$/.test(text) && value.split(/[ \t\n\r\f]/).includes(text);
        case '|=': return value === text || value.startsWith(text + '-');
        case '^=': return text !== '' && value.startsWith(text);
        case '$=': return text !== '' && value.endsWith(text);
        case '*=': return text !== '' && value.includes(text);
        }
        return false;
    };
    const tests = {has, nthOf, attribute};
    const composed = query => {
        const form = Object.keys(tests).find(name => query[name]);
        const [subject, ...rest] = query[form];
        return Array.from(document.querySelectorAll(subject)).filter(e => tests[form](e, ...rest));
    };
    const elements = query => {
        if (typeof query === 'string') {
            return Array.from(document.querySelectorAll(query));
        }
        if (query.css !== undefined) {
            try {
                return Array.from(document.querySelectorAll(query.css));
            } catch (refused) {
            }
        }
        return composed(query);
    };
    const found = %1.map(query => {
        try {
            return elements(query).map(element => place.get(element));
        } catch (error) {
            return String(error.message);
        }
    });
    return JSON.stringify({names: all.map(element => element.localName.toLowerCase()), found});
})()
)";

// The answer carries only the message; Names and Found stay empty.
BrowserAnswer Failed(std::string why) {
    BrowserAnswer answer;
    answer.Failure = std::move(why);
    return answer;
}

// String entries in "found" are engine messages and arrays are element indexes, with -1 for any
// value that is not an integer. Unparsable JSON yields an empty object, so the count check below
// turns it into a failure.
BrowserAnswer Read(const QByteArray& json, qsizetype queries) {
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    BrowserAnswer answer;
    for (const QJsonValue name : object.value(QStringLiteral("names")).toArray()) {
        answer.Names.push_back(name.toString().toStdString());
    }
    for (const QJsonValue found : object.value(QStringLiteral("found")).toArray()) {
        if (found.isString()) {
            answer.Found.emplace_back(found.toString().toStdString());
            continue;
        }
        std::vector<int> places;
        for (const QJsonValue place : found.toArray()) {
            places.push_back(place.toInt(-1));
        }
        answer.Found.emplace_back(std::move(places));
    }
    if (std::ssize(answer.Found) != queries) {
        return Failed("the engine answered " + std::to_string(answer.Found.size()) + " of " +
                      std::to_string(queries) + " queries");
    }
    return answer;
}

} // namespace

// One page for all queries: a page of its own would start the engine's page process anew each
// time, which takes seconds.
BrowserSelectors::BrowserSelectors()
    : guard_(std::make_unique<OnlyThePage>()), page_(std::make_unique<QWebEnginePage>(&profile_)) {
    // Caching is off and cookies are not kept, so loads do not reuse earlier responses from the
    // cache.
    profile_.setHttpCacheType(QWebEngineProfile::NoCache);
    profile_.setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // Every request the page makes passes through the guard.
    page_->setUrlRequestInterceptor(guard_.get());
    QWebEngineSettings* settings = page_->settings();
    // This stops only the page's own scripts in the main world; QueryScript runs in
    // ApplicationWorld and is still executed.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
}

BrowserSelectors::~BrowserSelectors() = default;

BrowserAnswer BrowserSelectors::Query(const std::string& address, const QJsonArray& queries) {
    // Set by the loadFinished slot; the connection is dropped after the wait so that later loads
    // do not write to this local.
    std::optional<bool> loaded;
    const QMetaObject::Connection connection = QObject::connect(
        page_.get(), &QWebEnginePage::loadFinished, [&loaded](bool ok) { loaded = ok; });
    const QUrl url(QString::fromStdString(address));
    // The address must be allowed before loading, or the guard would see it as an unknown request.
    guard_->Allow(url);
    page_->load(url);
    const bool finished =
        QTest::qWaitFor([&loaded] { return loaded.has_value(); }, LoadWaitMs) && *loaded;
    QObject::disconnect(connection);
    if (!finished) {
        return Failed("the engine did not load " + address);
    }

    // The queries become compact JSON that replaces %1 in the script.
    const QString json = QString::fromUtf8(QJsonDocument(queries).toJson(QJsonDocument::Compact));
    std::optional<QByteArray> reply;
    page_->runJavaScript(QString::fromLatin1(QueryScript).arg(json),
                         QWebEngineScript::ApplicationWorld,
                         [&reply](const QVariant& result) { reply = result.toString().toUtf8(); });
    // An empty reply means the script produced no result text, and it is treated the same as a
    // timeout.
    if (!QTest::qWaitFor([&reply] { return reply.has_value(); }, LoadWaitMs) || reply->isEmpty()) {
        return Failed("the engine ran no query on " + address);
    }
    // Read also checks that exactly one result came back for each query.
    return Read(*reply, queries.size());
}

} // namespace zelmox::test
