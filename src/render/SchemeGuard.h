#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace zelmox {

// Refuses, for every frame and every resource of every page of a profile, what a rendered page
// must not reach: local files and every scheme but the web's own and the page-made ones (data,
// blob, about). The page's icon is refused as well: nothing reads it.
class SchemeGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    static bool Allows(const QString& scheme);
};

} // namespace zelmox
