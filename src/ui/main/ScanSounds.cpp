/*
 * Plays a scan's sounds through the given player only while PlayNotifySounds is set, reading the
 * settings afresh at each call.
 */
#include "ui/main/ScanSounds.h"

#include "settings/Settings.h"

namespace zelmox {

void ScanSounds::PlayChangeSound(int scanType) {
    // A scan type outside 0 to kSoundCount - 1 plays nothing rather than reading past the Sound
    // entries.
    if (settings_.PlayNotifySounds && scanType >= 0 && scanType < TSettings::kSoundCount) {
        player_.Play(QString::fromStdString(settings_.Sound[static_cast<std::size_t>(scanType)]));
    }
}

void ScanSounds::PlayFinishedSound() {
    if (settings_.PlayNotifySounds) {
        player_.Play(QString::fromStdString(settings_.SoundFinished));
    }
}

} // namespace zelmox
