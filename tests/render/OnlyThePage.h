#pragma once

#include <QUrl>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

namespace zelmox::test {

// Lets the page the test asks for load and nothing else: no style sheet, picture, frame or
// refresh reaches any address, 127.0.0.1 included. The engine asks on the thread of the
// application (Qt 6), where the page is also set.
class OnlyThePage : public QWebEngineUrlRequestInterceptor {
public:
    void Allow(QUrl page) { page_ = std::move(page); }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const bool page = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
        if (!page || info.requestUrl() != page_) {
            info.block(true);
        }
    }

private:
    QUrl page_;
};

} // namespace zelmox::test
