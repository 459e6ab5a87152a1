#pragma once

#include "scan/ContentFetch.h"

#include <QObject>
#include <memory>

namespace zelmox {

class PageRenderer;

// The browser engine as a source of content: the pages of watches that run their scripts, as the
// engine serialises them once they have settled. The engine starts at the first page asked for.
// A renderer serves the pages asked for while any is still waiting or loading and is then let
// go, so that cookies a page sets last for the scan (or the command) that loaded it.
class RenderedPages : public QObject, public ContentSource {
    Q_OBJECT

public:
    explicit RenderedPages(QObject* parent = nullptr);
    ~RenderedPages() override;

    ContentFetch* FetchContent(const QByteArray& address) override;
    // From the next renderer on: the one at work, if any, keeps its proxy to the end of its scan.
    void ApplyConnectionSettings(const ConnectionSettings& connection) override;

private:
    void FetchEnded();
    void ReleaseIdleRenderer();

    ConnectionSettings connection_;
    std::unique_ptr<PageRenderer> renderer_;
    int pending_ = 0;
};

} // namespace zelmox
