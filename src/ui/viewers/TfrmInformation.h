#pragma once

#include "core/list/Watch.h"
#include "core/snapshots/SnapshotHistory.h"

#include <QDialog>
#include <string>

namespace zelmox {

// Everything the scans recorded about one watch: its stored fields, whether its three snapshot
// files exist and its change history, newest first. It changes nothing.
class TfrmInformation : public QDialog {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 601;
    static constexpr int ClientHeight = 386;

    // dataFolder is where the snapshot files are looked for; usage tells what its history keeps;
    // nextCheck, when given, is when the watch is next due.
    TfrmInformation(const TWatchObject& object, const std::string& dataFolder,
                    const HistoryUsage& usage = {}, QWidget* parent = nullptr,
                    const std::string& nextCheck = {});
};

// Shows the information page of a watch and returns when the user has closed it.
void ShowWatchInformation(const TWatchObject& object, const std::string& dataFolder,
                          const HistoryUsage& usage, QWidget* parent,
                          const std::string& nextCheck = {});

} // namespace zelmox
