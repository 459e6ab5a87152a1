#include "render/RenderPage.h"

#include "render/PageRefusals.h"
#include "render/RequestStamp.h"

#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace zelmox {

namespace {

// What a page without a view lacks, made up for before its own scripts run and without touching
// its markup. It would be laid out zero pixels wide: every word on a line of its own, which for a
// long page costs seconds and gigabytes; an adopted style sheet gives the layout a desktop's width.
// It would draw no frames, so the engine would never call animation-frame callbacks and a page
// that writes its text from one would stay empty: they run from a timer at the frame rate.
constexpr char ViewlessScript[] = R"(
(() => {
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(':root { min-width: %1px !important; }');
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
    window.requestAnimationFrame = (callback) => setTimeout(() => callback(performance.now()), 16);
    window.cancelAnimationFrame = (id) => clearTimeout(id);
})();
)";

QWebEngineScript Viewless() {
    QWebEngineScript script;
    script.setName(QStringLiteral("viewless"));
    script.setSourceCode(QString::fromLatin1(ViewlessScript).arg(RenderPage::LayoutWidthPx));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

} // namespace

RenderPage::RenderPage(QWebEngineProfile& profile, RequestStamp& requests)
    : QWebEnginePage(&profile) {
    setAudioMuted(true);
    setUrlRequestInterceptor(&requests);
    scripts().insert(Viewless());
    RefusePageRequests(*this);
}

QWebEnginePage* RenderPage::createWindow(WebWindowType) {
    return nullptr;
}

QStringList RenderPage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) {
    return {};
}

void RenderPage::javaScriptAlert(const QUrl&, const QString&) {}

bool RenderPage::javaScriptConfirm(const QUrl&, const QString&) {
    return false;
}

bool RenderPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
    return false;
}

void RenderPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                          const QString&) {}

} // namespace zelmox
