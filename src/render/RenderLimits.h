#pragma once

#include <QtGlobal>

namespace zelmox {

// A page counts as ready once the network has been quiet this long after its load.
inline constexpr int QuietPeriodMs = 500;
// How long after its load a page may keep the network busy before the render gives up.
inline constexpr int SettleLimitMs = 15'000;
// How long a page may take to load.
inline constexpr int LoadLimitMs = 60'000;
// How long the engine may take to hand over a settled page's document.
inline constexpr int ReadLimitMs = 15'000;
// The largest serialised document a render gives back, as the fetcher caps a body.
inline constexpr qint64 ContentLimitBytes = 64LL * 1024 * 1024;

// The bounds of one render; tests shorten them.
struct RenderLimits {
    int LoadMs = LoadLimitMs;
    int SettleMs = SettleLimitMs;
    int ReadMs = ReadLimitMs;
    qint64 ContentBytes = ContentLimitBytes;
};

} // namespace zelmox
