#pragma once

#include <QWebEngineProfile>

namespace zelmox {

// The engine profile of one renderer: kept in memory only (no disk cache, no stored cookies), so
// cookies live exactly as long as the renderer, and set up so that its pages run their scripts
// and reach nothing else: no local files, no plugins, no pop-ups, no downloads.
class RenderProfile : public QWebEngineProfile {
    Q_OBJECT

public:
    explicit RenderProfile(QObject* parent = nullptr);
};

} // namespace zelmox
