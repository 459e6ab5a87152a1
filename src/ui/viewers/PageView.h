#pragma once

#include <QWebEngineView>
#include <string>

class QWebEngineProfile;

namespace zelmox {

class SnapshotSchemeHandler;

// One half's web view. A stored page, and a local file, show without running their scripts and
// reach no other local file; the live page of a web address shows as a browser shows it, and
// still reaches no local file.
class PageView : public QWebEngineView {
    Q_OBJECT

public:
    PageView(QWebEngineProfile* profile, SnapshotSchemeHandler& snapshots, QWidget* parent);

    void ShowStored(const std::string& path, const std::string& address);
    void ShowPlaceholder();
    // The address anew, never from a cache: a web page, or a local file as it is now.
    void ShowLive(const std::string& address);

protected:
    void childEvent(QChildEvent* event) override;

private:
    void AllowScripts(bool allowed);

    SnapshotSchemeHandler& snapshots_;
};

} // namespace zelmox
