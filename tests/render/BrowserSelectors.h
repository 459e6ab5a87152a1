#pragma once

#include <QJsonArray>
#include <QString>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace zelmox::test {

class OnlyThePage;

// The elements of a page matching a query, by their place among all the page's elements in
// document order; or, when the engine refused the query, what it said.
using BrowserMatches = std::variant<std::vector<int>, std::string>;

// What the web engine found on a page.
struct BrowserAnswer {
    // Empty when the page loaded and the queries ran.
    std::string Failure;
    // The local name of every element of the document, in document order, in lower case. The
    // contents of a <template> are no part of the document, and are not here.
    std::vector<std::string> Names;
    // One a query, in the order asked.
    std::vector<BrowserMatches> Found;
};

// The web engine the program ships, as the judge of which elements a selector picks. A page is
// loaded from 127.0.0.1 with its scripts off and every request but its own refused; the queries run
// in a script world of their own, which the page's setting does not reach.
//
// A query is a selector for querySelectorAll. This engine's version lacks a few selectors Zelmox
// matches (:has(), :nth-child(An+B of S), the s flag); for those a query is an object with the
// selector as "css", which runs where the engine takes it, and the same selection composed from
// the DOM and selectors the engine does take, which answers where the engine refuses "css" or
// where the object has none:
//   {"has": [subject, relation, inner]}       subject:has(<relation> inner), relation one of
//                                             " ", ">", "+", "~" (inner a compound for the last
//                                             two)
//   {"nthOf": [subject, a, b, of, last]}      subject:nth-child(an+b of of), or :nth-last-child
//                                             when last is true
//   {"attribute": [subject, name, op, text]}  [name op "text" s], subject being [name]
class BrowserSelectors {
public:
    BrowserSelectors();
    ~BrowserSelectors();

    BrowserAnswer Query(const std::string& address, const QJsonArray& queries);

private:
    QWebEngineProfile profile_;
    std::unique_ptr<OnlyThePage> guard_;
    std::unique_ptr<QWebEnginePage> page_;
};

} // namespace zelmox::test
