#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace zelmox {

// Every request of the web views of one window passes here. No page reaches a local file; the
// stored copies are reached only by a page of their own scheme (the window opens them so), never
// by a live page; and the views of a local file's watch reach no network, so that nothing of what
// they show leaves the machine.
class RequestGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    RequestGuard(bool networkAllowed, QObject* parent);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    // Whether a page whose top-level address is firstParty may load url.
    static bool Allows(const QUrl& url, const QUrl& firstParty, bool networkAllowed);

private:
    bool networkAllowed_;
};

} // namespace zelmox
