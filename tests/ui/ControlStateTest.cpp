// Which of the window's controls can be used, as one function derives it from the window's state.
#include "ui/main/ControlState.h"

#include "core/list/Section.h"

#include <gtest/gtest.h>

namespace zelmox {
namespace {

// Fills both the address cell and the watch's own address from one string, so whatever reads
// either one sees the same value; manual is stored as given and is 0 unless a case sets it.
WatchRow Row(const std::string& address, int manual = 0) {
    WatchRow row;
    row.Cells[ColAddress] = address;
    row.Object.Watch.Address = address;
    row.Object.Watch.Manual = manual;
    return row;
}

// The states as a string of flags, in the order of ControlStates' fields.
std::string Flags(const ControlStates& s) {
    // Each field becomes one character, '1' when on and '.' when off, so a mismatch points at the
    // field's position; with only Save and Scan on, the result is "11" followed by 17 dots, 19
    // characters in all.
    std::string flags;
    for (const bool flag :
         {s.Save, s.Scan, s.ScanCurrent, s.AutoScan, s.AddWatch, s.DeleteWatch, s.AddSection,
          s.DeleteSection, s.RenameSection, s.Compare, s.Info, s.Clear, s.Edit, s.Stop, s.TrayStart,
          s.TrayStop, s.SetAsDefault, s.Differences, s.Information}) {
        flags += flag ? '1' : '.';
    }
    return flags;
}

// The four rows differ only in their address, and in manual being 1 for one of them. So any
// difference in Compare, Info, Clear, Edit, Differences or Information comes from the kind of
// address, the manual flag or the inputs around the row. Nothing else in the row differs.
TEST(ControlStateTest, EachControlFollowsActivityAutomaticScanningTabAndSelection) {
    const WatchRow page = Row("http://host/page");
    const WatchRow manual = Row("/srv/notes.txt", 1);
    const WatchRow picture = Row("http://host/a.png");
    const WatchRow placeholder = Row("");
    using enum Activity;
    using enum WatchButtons;
    // Each expected string is split into literals that follow the groups of the comment, and they
    // join into one 19-character string. For example, "111111111" against "1111111.1" shows that
    // DeleteSection is on only when the third input is 1, as in "another tab shown".
    const struct {
        const char* what;
        ControlInputs inputs;
        // Save Scan ScanCurrent AutoScan AddWatch DeleteWatch AddSection DeleteSection
        // RenameSection | Compare Info Clear Edit | Stop | TrayStart TrayStop | SetAsDefault |
        // Differences Information
        std::string flags;
    } cases[] = {
        // clang-format off
        {"idle, nothing selected",
         {Idle, false, 0, nullptr, false, false, FollowSelection},
         "1111111.1" "...." "." "1." "." ".."},
        {"another tab shown",
         {Idle, false, 1, nullptr, false, true, FollowSelection},
         "111111111" "...." "." "1." "1" ".."},
        {"a page selected",
         {Idle, false, 0, &page, true, false, FollowSelection},
         "1111111.1" "1111" "." "1." "." "11"},
        {"a manual watch",
         {Idle, false, 0, &manual, true, false, FollowSelection},
         "1111111.1" ".111" "." "1." "." ".1"},
        {"a picture",
         {Idle, false, 0, &picture, false, false, FollowSelection},
         "1111111.1" "11.1" "." "1." "." ".1"},
        {"the placeholder",
         {Idle, false, 0, &placeholder, true, false, FollowSelection},
         "1111111.1" "..1." "." "1." "." ".1"},
        {"a scan starts",
         {Scanning, false, 1, &page, true, false, Off},
         "........." "...." "1" "1." "." "11"},
        {"a click during a scan",
         {Scanning, false, 1, &page, true, false, FollowSelection},
         "........." "111." "1" "1." "." "11"},
        {"an add",
         {Adding, false, 0, &page, true, false, FollowSelection},
         "........." "111." "." "1." "." "11"},
        {"a scan ended",
         {Idle, false, 1, nullptr, true, false, On},
         "111111111" "1111" "." "1." "." ".."},
        {"automatic scanning on",
         {Idle, true, 1, &page, true, false, Off},
         "...1....." "...." "." ".1" "." "11"},
        {"a timed scan",
         {Scanning, true, 1, &page, true, false, Off},
         "........." "...." "1" ".1" "." "11"},
        {"a timed scan ended",
         {Idle, true, 1, &page, false, false, On},
         "...1....." "11.1" "." ".1" "." "11"},
        {"a click, automatic scanning on",
         {Idle, true, 1, &page, true, false, FollowSelection},
         "...1....." "1111" "." ".1" "." "11"},
        // clang-format on
    };
    // EXPECT_EQ goes on after a failure, so every case that does not match is reported, each one
    // named by its what text.
    for (const auto& c : cases) {
        EXPECT_EQ(Flags(DeriveControlStates(c.inputs)), c.flags) << c.what;
    }
}

} // namespace
} // namespace zelmox
