#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <string>

namespace zelmox::test {

// One selector to try, and what the web engine is asked to find for it (see BrowserSelectors).
struct SelectorProbe {
    // The kind of selector it stands for, for the tally.
    std::string Kind;
    std::string Selector;
    QJsonValue Query;
};

inline SelectorProbe Plain(std::string kind, const std::string& selector) {
    return {std::move(kind), selector, QString::fromStdString(selector)};
}

// subject:has(<relation> inner); relation is " ", ">", "+" or "~".
inline SelectorProbe HasProbe(const std::string& subject, const std::string& relation,
                              const std::string& inner) {
    const std::string selector =
        subject + ":has(" + (relation == " " ? "" : relation + " ") + inner + ")";
    const QJsonArray arguments{QString::fromStdString(subject), QString::fromStdString(relation),
                               QString::fromStdString(inner)};
    return {":has()", selector,
            QJsonObject{{"css", QString::fromStdString(selector)}, {"has", arguments}}};
}

// subject:nth-child(step of of), or :nth-last-child when last; step is written as text and means
// a and b.
inline SelectorProbe NthOfProbe(const std::string& subject, const std::string& step, int a, int b,
                                const std::string& of, bool last) {
    const std::string pseudo = last ? ":nth-last-child" : ":nth-child";
    const std::string selector = subject + pseudo + "(" + step + " of " + of + ")";
    const QJsonArray arguments{QString::fromStdString(subject), a, b, QString::fromStdString(of),
                               last};
    return {pseudo + "(of S)", selector,
            QJsonObject{{"css", QString::fromStdString(selector)}, {"nthOf", arguments}}};
}

// An attribute selector with the s flag, [name op "text" s]; subject is [name] as written.
inline SelectorProbe CaseSensitiveProbe(const std::string& selector, const std::string& subject,
                                        const std::string& name, const std::string& op,
                                        const std::string& text) {
    const QJsonArray arguments{QString::fromStdString(subject), QString::fromStdString(name),
                               QString::fromStdString(op), QString::fromStdString(text)};
    return {"[attr" + op + "v s]", selector,
            QJsonObject{{"css", QString::fromStdString(selector)}, {"attribute", arguments}}};
}

} // namespace zelmox::test
