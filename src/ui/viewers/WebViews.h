#pragma once

class QObject;
class QWebEngineProfile;
class QWebEngineUrlSchemeHandler;

namespace zelmox {

// The scheme under which the comparison window serves stored pages to its web views.
inline constexpr const char* SnapshotScheme = "zelmox-snapshot";

// The page shown where a version is not available.
inline constexpr const char* PlaceholderPage = "qrc:/pages/noexists.htm";

// What the web views need before the application object exists: the stored-page scheme, shared
// OpenGL contexts, and, for a process running as root, the engine's sandbox switched off (the
// engine refuses to start as root otherwise).
void PrepareWebViews();

// The profile of the web views of one window: kept in memory only and gone with the window, with
// no HTTP cache (a live page is always fetched anew), no downloads, nothing a page may do beyond
// showing itself, and every request checked by a RequestGuard. A watch of a local file reaches no
// network.
QWebEngineProfile* MakeViewerProfile(QWebEngineUrlSchemeHandler* snapshots, bool networkAllowed,
                                     QObject* parent);

} // namespace zelmox
