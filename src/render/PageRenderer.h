#pragma once

#include "render/RenderLimits.h"
#include "render/RenderRequest.h"
#include "scan/ConnectionSettings.h"

#include <QByteArray>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace zelmox {

class PageLoad;
class RenderProfile;

// Loads web pages off-screen in the browser engine, runs their scripts, waits until they have left
// the network quiet and gives back their serialised documents: the content of pages that write
// their text with scripts. Requests wait their turn; MostAtOnce pages render at a time.
//
// One renderer serves one scan or one command: its pages share cookies with each other and with
// nothing else, and nothing of them is kept on disk; a renderer in a session shares them with
// the session's folder instead, and so with the renderers that use it later. Destroying the
// renderer ends the requests it still holds, without reporting. The engine needs a QGuiApplication
// (or QApplication); see RenderEngine.h for what a program must do before making one.
class PageRenderer : public QObject {
    Q_OBJECT

public:
    static constexpr int MostAtOnce = 2;

    // Its pages go through the proxy the connection settings name. The engine reads the proxy as
    // a profile first goes on the network, so a renderer keeps the one it was made with. With a
    // session folder (one that SessionFolders handed out, in use by no other profile) its
    // profile lives there.
    explicit PageRenderer(const ConnectionSettings& connection = {},
                          const QString& sessionFolder = {}, QObject* parent = nullptr);
    ~PageRenderer() override;

    // Starts (or queues) the render of an http or https address; any other is refused with its
    // reason. The result arrives through the returned request's Finished signal.
    RenderRequest* Render(const QByteArray& address);

    // Applies to the renders started from then on.
    void SetLimits(const RenderLimits& limits) { limits_ = limits; }
    const RenderLimits& Limits() const { return limits_; }

private:
    struct Running {
        QPointer<RenderRequest> Request;
        std::unique_ptr<PageLoad> Load;
    };

    // Why the address may not be rendered; empty when it may.
    QString RefusalOf(const QByteArray& address) const;
    void StartWaiting();
    void LoadEnded(const PageLoad* load, const RenderResult& result);
    void Retire(std::vector<Running>::iterator running);
    void DropAbandoned();

    RenderLimits limits_;
    // Nothing when the settings name a proxy the engine cannot use: then every render fails, as
    // the plain fetch does.
    const std::optional<QNetworkProxy> proxy_;
    // Declared first, so that it goes last: the engine wants a profile's pages gone before it.
    std::unique_ptr<RenderProfile> profile_;
    std::deque<QPointer<RenderRequest>> waiting_;
    std::vector<Running> running_;
    // Loads that ended inside the engine's own callbacks, deleted on the next turn of the loop.
    std::vector<std::unique_ptr<PageLoad>> retired_;
};

} // namespace zelmox
