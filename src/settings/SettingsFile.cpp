/*
 * Maps TSettings and MainWindowValues to keys of the INI settings file. ReadSettings starts from
 * the defaults and lets each key present override them, clamping counts and ranges; WriteSettings
 * writes the fields into an IniFile loaded from the existing file, so lines it does not own stay.
 * The Keys table drives both directions through member-pointer variants, while row colours, the
 * LaterKeys and the numbered Recent sections have loops of their own. LoadSettings reads even when
 * loading failed, so a broken file still yields defaults; SaveSettings does not write when the
 * existing file cannot be read.
 */
#include "settings/SettingsFile.h"

#include "settings/IniFile.h"

#include <algorithm>
#include <array>
#include <string>
#include <type_traits>
#include <variant>

namespace zelmox {

namespace {

// One of the numbered sound files of the Audio section.
struct SoundSlot {
    // Zero-based: Sound1 is slot 0 of TSettings::Sound.
    int Index;
};

// A key of the settings file and the field it is read into and written from.
struct SettingsKey {
    std::string_view Section;
    std::string_view Name;
    // The alternative held selects both the struct the value lives in and, through its value type,
    // the IniFile accessor used.
    std::variant<std::int32_t MainWindowValues::*, std::string MainWindowValues::*,
                 std::int32_t TSettings::*, bool TSettings::*, std::string TSettings::*, SoundSlot>
        Field;
};

// Every key with a field of its own, in the order a new file lists them. The recent files and
// the row colours follow their own rules below.
const SettingsKey Keys[] = {
    {"Main", "Top", &MainWindowValues::Top},
    {"Main", "Left", &MainWindowValues::Left},
    {"Main", "Width", &MainWindowValues::Width},
    {"Main", "Height", &MainWindowValues::Height},
    {"Main", "DefaultFilename", &MainWindowValues::DefaultFilename},
    {"Scan", "Interval", &MainWindowValues::Interval},
    {"Connection", "HTTPPort", &TSettings::HTTPPort},
    {"Connection", "UseProxySettings", &TSettings::UseProxySettings},
    {"Connection", "BasicAuthentication", &TSettings::BasicAuthentication},
    {"Connection", "ProxyPassword", &TSettings::ProxyPassword},
    {"Connection", "ProxyUsername", &TSettings::ProxyUsername},
    {"Connection", "ProxyServer", &TSettings::ProxyServer},
    {"Connection", "ProxyPort", &TSettings::ProxyPort},
    {"General", "AutoScanAfterLoad", &TSettings::AutoScanAfterLoad},
    {"General", "AutoSave", &TSettings::AutoSave},
    {"General", "AutoDescription", &TSettings::AutoDescription},
    {"General", "AutoDescriptionType", &TSettings::AutoDescriptionType},
    {"Audio", "PlayNotifySounds", &TSettings::PlayNotifySounds},
    {"Audio", "Sound1", SoundSlot{0}},
    {"Audio", "Sound2", SoundSlot{1}},
    {"Audio", "Sound3", SoundSlot{2}},
    {"Audio", "Sound4", SoundSlot{3}},
    {"Audio", "Sound5", SoundSlot{4}},
    {"Audio", "SoundFinished", &TSettings::SoundFinished},
    {"Main", "LastCompareSaveDir", &TSettings::LastCompareSaveDir},
    {"Main", "LastSaveLocation", &TSettings::LastSaveLocation},
    {"CCF", "UseCCF", &TSettings::UseCCF},
    {"CCF", "CCF", &TSettings::CCF},
};
// Changing the number of sounds fails the build until the Sound keys above are changed to match.
static_assert(TSettings::kSoundCount == 5, "Keys names each sound");

// Added after the keys above: numbers from 0 to their most, written once chosen (see
// WriteSettings).
struct LaterKey {
    const char* Section;
    const char* Name;
    std::int32_t TSettings::*Field;
    // Upper bound a read value is clamped to; the lower bound is always 0.
    std::int32_t Most;
};
constexpr std::array<LaterKey, 5> LaterKeys{{
    {"General", "FailedScansToTell", &TSettings::FailedScansToTell,
     TSettings::MostFailedScansToTell},
    {"History", "MaxVersions", &TSettings::HistoryMaxVersions, TSettings::MostHistoryVersions},
    {"History", "MaxDays", &TSettings::HistoryMaxDays, TSettings::MostHistoryDays},
    {"History", "MaxMegabytes", &TSettings::HistoryMaxMegabytes, TSettings::MostHistoryMegabytes},
    {"Connection", "HostPauseMs", &TSettings::HostPauseMs, TSettings::MostHostPauseMs},
}};

std::string NumberedName(const char* stem, int number) {
    return stem + std::to_string(number);
}

int RecentCountInRange(std::int32_t count) {
    // Clamping keeps the Recent loops inside the array: a stored 25 gives 20, a stored -3 gives 0.
    return std::clamp<std::int32_t>(count, 0, TSettings::kRecentSlots);
}

// The fields a key may name, with the defaults a missing or malformed value takes.
struct Fields {
    TSettings& Settings;
    MainWindowValues& Window;
    const TSettings& Defaults;
    const MainWindowValues& WindowDefaults;
};

void ReadKey(const IniFile& file, const SettingsKey& key, Fields fields) {
    // The accessor is chosen at compile time by the target's type; every int32 field goes through
    // ReadInteger.
    const auto read = [&](auto& target, const auto& fallback) {
        using Value = std::decay_t<decltype(target)>;
        if constexpr (std::is_same_v<Value, bool>) {
            target = file.ReadBool(key.Section, key.Name, fallback);
        } else if constexpr (std::is_same_v<Value, std::string>) {
            target = file.ReadString(key.Section, key.Name, fallback);
        } else {
            target = file.ReadInteger(key.Section, key.Name, fallback);
        }
    };
    std::visit(
        [&](auto field) {
            using Field = decltype(field);
            if constexpr (std::is_same_v<Field, SoundSlot>) {
                // Indexes in Keys run from 0 to 4, within the five Sound entries.
                const auto index = static_cast<std::size_t>(field.Index);
                read(fields.Settings.Sound[index], fields.Defaults.Sound[index]);
            } else if constexpr (std::is_invocable_v<Field, MainWindowValues&>) {
                read(fields.Window.*field, fields.WindowDefaults.*field);
            } else {
                read(fields.Settings.*field, fields.Defaults.*field);
            }
        },
        key.Field);
}

void WriteKey(IniFile& file, const SettingsKey& key, const TSettings& settings,
              const MainWindowValues& window) {
    const auto write = [&](const auto& value) {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, bool>) {
            file.WriteBool(key.Section, key.Name, value);
        } else if constexpr (std::is_same_v<Value, std::string>) {
            file.WriteString(key.Section, key.Name, value);
        } else {
            file.WriteInteger(key.Section, key.Name, value);
        }
    };
    std::visit(
        [&](auto field) {
            using Field = decltype(field);
            if constexpr (std::is_same_v<Field, SoundSlot>) {
                write(settings.Sound[static_cast<std::size_t>(field.Index)]);
            } else if constexpr (std::is_invocable_v<Field, const MainWindowValues&>) {
                write(window.*field);
            } else {
                write(settings.*field);
            }
        },
        key.Field);
}

} // namespace

void ReadSettings(const IniFile& file, const SettingsPaths& paths, TSettings& settings,
                  MainWindowValues& window) {
    // Starting from the defaults means every key that is missing or malformed keeps its default
    // value.
    const TSettings defaults = DefaultSettings(paths);
    const MainWindowValues windowDefaults;
    settings = defaults;
    window = windowDefaults;
    for (const SettingsKey& key : Keys) {
        ReadKey(file, key, {settings, window, defaults, windowDefaults});
    }
    if (window.Interval <= 0) {
        // A timer with no period would never tick sensibly.
        window.Interval = windowDefaults.Interval;
    }
    // A stored folder is taken as written; only the settings dialog adds the final separator.
    if (!settings.UseCCF) {
        // With the custom folder off, CCF is replaced by the default data folder whatever the file
        // holds, so it always names the folder in use.
        settings.CCF = paths.DataFolder;
    }
    for (int i = 0; i < TSettings::kRowColourCount; ++i) {
        // Colours are read as signed 32-bit numbers and taken back bit for bit: a stored -1 gives
        // 0xFFFFFFFF.
        const auto stored = file.ReadInteger("RowColour", NumberedName("RowColour", i + 1),
                                             static_cast<std::int32_t>(defaults.RowColour[i]));
        settings.RowColour[i] = static_cast<std::uint32_t>(stored);
    }
    for (const LaterKey& key : LaterKeys) {
        // A value out of range is clamped rather than replaced by the default: MaxDays 50000
        // becomes 36500, and -1 becomes 0.
        settings.*key.Field = std::clamp<std::int32_t>(
            file.ReadInteger(key.Section, key.Name, defaults.*key.Field), 0, key.Most);
    }
    // Each path lives in its own section, Recent1 to Recent20, under the key Path.
    settings.RecentlyCount = RecentCountInRange(file.ReadInteger("Main", "RecentlyCount", 0));
    for (int n = 1; n <= settings.RecentlyCount; ++n) {
        // Slots from RecentlyCount on keep the empty defaults.
        settings.Recent[n - 1] = file.ReadString(NumberedName("Recent", n), "Path", {});
    }
}

void WriteSettings(IniFile& file, const TSettings& settings, const MainWindowValues& window) {
    for (const SettingsKey& key : Keys) {
        WriteKey(file, key, settings, window);
    }
    // Written once chosen, so that a file of earlier versions' keys stays as it was until then.
    for (const LaterKey& key : LaterKeys) {
        // The comparison is with a default-built TSettings, so a value equal to that default is
        // only written when the file already has the key.
        if (settings.*key.Field != TSettings{}.*key.Field || file.HasKey(key.Section, key.Name)) {
            file.WriteInteger(key.Section, key.Name, settings.*key.Field);
        }
    }
    const int count = RecentCountInRange(settings.RecentlyCount);
    // Sections numbered above the count stay in the file, but reading never goes past the count,
    // so they are ignored.
    file.WriteInteger("Main", "RecentlyCount", count);
    for (int n = 1; n <= count; ++n) {
        file.WriteString(NumberedName("Recent", n), "Path", settings.Recent[n - 1]);
    }
}

Result LoadSettings(const SettingsPaths& paths, TSettings& settings, MainWindowValues& window) {
    IniFile file;
    // A failed load leaves the file empty, so the read below still fills in every default before
    // the error is returned.
    Result result = file.Load(paths.ConfigFile);
    ReadSettings(file, paths, settings, window);
    return result;
}

Result SaveSettings(const SettingsPaths& paths, const TSettings& settings,
                    const MainWindowValues& window) {
    IniFile file;
    // Loading first keeps every line this code does not write; an unreadable file is left alone
    // rather than replaced.
    if (Result loaded = file.Load(paths.ConfigFile); !loaded.Ok) {
        return Result::Failure("Unable to write to " + paths.ConfigFile + " (" + loaded.Error +
                               ")");
    }
    WriteSettings(file, settings, window);
    // Save replaces the file atomically, so a failure leaves the previous settings in place.
    return file.Save(paths.ConfigFile);
}

} // namespace zelmox
