#pragma once

#include <QWebEngineProfile>

namespace zelmox {

// The engine profile of one renderer, set up so that its pages run their scripts and reach
// nothing else: no local files, no plugins, no pop-ups, no downloads.
//
// Without a session folder it is kept in memory only (no disk cache, no stored cookies), so
// cookies live exactly as long as the renderer. With one it is a session: its cookies (session
// cookies too) and site storage live in that folder, so that a user signed in there stays signed
// in; the HTTP cache still stays in memory. One folder serves one profile at a time.
class RenderProfile : public QWebEngineProfile {
    Q_OBJECT

public:
    explicit RenderProfile(QObject* parent = nullptr, const QString& sessionFolder = {});
};

} // namespace zelmox
