#pragma once

#include <QWebEnginePage>

namespace zelmox {

class RequestStamp;

// A page that runs without a view and without a user: laid out as wide as a desktop's window,
// muted, and whatever it asks of one (windows, dialogs, files, permissions, full screen,
// certificates) it is refused. What it writes to its console is dropped, so that no page text
// reaches a terminal.
class RenderPage : public QWebEnginePage {
    Q_OBJECT

public:
    static constexpr int LayoutWidthPx = 1280;

    // The stamp sees every request the page starts; it must outlive the page.
    RenderPage(QWebEngineProfile& profile, RequestStamp& requests);

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message,
                          const QString& defaultValue, QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceId) override;
};

} // namespace zelmox
