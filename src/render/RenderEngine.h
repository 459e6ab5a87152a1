#pragma once

#include <QGuiApplication>
#include <memory>

namespace zelmox {

// Whether the environment names a display (DISPLAY or WAYLAND_DISPLAY).
bool HasDisplay();

// What a program that renders pages must do before its application object exists, with or
// without a display:
//  - without a display (no DISPLAY nor WAYLAND_DISPLAY, and no platform chosen in
//    QT_QPA_PLATFORM) the "offscreen" platform, drawn in software, the engine's graphics process
//    off and its start-up report silenced, so that zelmox-cli renders from cron or a terminal;
//  - contexts shared between the engine and Qt (Qt::AA_ShareOpenGLContexts), which the engine
//    requires before the application object;
//  - as root, the engine's sandbox off (QTWEBENGINE_DISABLE_SANDBOX=1): it refuses to start
//    otherwise;
//  - engine switches that keep it from reaching the network on its own (background requests,
//    component updates, sync, reliability reports, pings) and from slowing the timers of pages
//    nobody looks at: a rendered page has no view, and would otherwise wait a second for every
//    timer of its scripts;
//  - the engine's own log kept to fatal errors: it quotes what servers send (a certificate's
//    names, for one) straight to the terminal.
// Flags already in QTWEBENGINE_CHROMIUM_FLAGS are kept. Safe to call more than once.
void PrepareRenderEngine();

// Starts the engine now rather than at the first render. Its start holds the calling thread once
// per process (about a tenth of a second); a window spends that before it shows, not in a scan.
// Needs the application object.
void StartRenderEngine();

// Prepares the engine, then makes the application object a rendering program without windows
// needs. argc must outlive the application.
std::unique_ptr<QGuiApplication> MakeRenderApplication(int& argc, char** argv);

} // namespace zelmox
