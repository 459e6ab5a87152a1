#pragma once

#include <QtGlobal>

namespace zelmox {

// A page counts as ready once the network has been quiet this long after its load.
inline constexpr int QuietPeriodMs = 500;
// How long after its load a page may keep the network busy before the render gives up.
inline constexpr int SettleLimitMs = 15'000;
// How long one script or frame a page adds counts as loading at most: well within the settle
// limit, so that one that never loads delays the render without failing it.
inline constexpr int AddedLoadLimitMs = 10'000;
// How long a page may take to load.
inline constexpr int LoadLimitMs = 60'000;
// How long the engine may take to hand over a settled page's document.
inline constexpr int ReadLimitMs = 15'000;
// The largest serialised document a render gives back, as the fetcher caps a body.
inline constexpr qint64 ContentLimitBytes = 64LL * 1024 * 1024;

// The most memory a page's renderer process may hold; past it the process is ended. Ordinary pages
// take a tenth of it.
inline constexpr qint64 RendererMemoryLimitBytes = 1024LL * 1024 * 1024;

// The bounds of one render; tests shorten them.
struct RenderLimits {
    int LoadMs = LoadLimitMs;
    int SettleMs = SettleLimitMs;
    int ReadMs = ReadLimitMs;
    qint64 ContentBytes = ContentLimitBytes;
    qint64 MemoryBytes = RendererMemoryLimitBytes;
};

} // namespace zelmox
