#pragma once

#include "ui/common/Ports.h"

namespace zelmox {

struct TSettings;

// The sounds of a scan, when the settings ask for them: one per change, by the scan type of the
// watch that changed, and one when the scan has finished.
class ScanSounds {
public:
    ScanSounds(const TSettings& settings, SoundPlayer& player)
        : settings_(settings), player_(player) {}

    void PlayChangeSound(int scanType);
    void PlayFinishedSound();

private:
    const TSettings& settings_;
    SoundPlayer& player_;
};

} // namespace zelmox
