#include "workspace/DataFileWatcher.h"

#include <QFileInfo>

namespace zelmox {

DataFileWatcher::DataFileWatcher(QObject* parent) : QObject(parent) {
    settle_.setSingleShot(true);
    settle_.setInterval(SettleMs);
    connect(&settle_, &QTimer::timeout, this, &DataFileWatcher::Touched);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &DataFileWatcher::OnEvent);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &DataFileWatcher::OnEvent);
}

void DataFileWatcher::Watch(const std::string& path) {
    settle_.stop();
    if (!watcher_.files().isEmpty()) {
        watcher_.removePaths(watcher_.files());
    }
    if (!watcher_.directories().isEmpty()) {
        watcher_.removePaths(watcher_.directories());
    }
    path_ = QString::fromStdString(path);
    if (path_.isEmpty()) {
        return;
    }
    // The folder tells of a file renamed over the path, which the file's own watch loses.
    watcher_.addPath(QFileInfo(path_).absolutePath());
    watcher_.addPath(path_);
}

void DataFileWatcher::OnEvent() {
    // A file replaced by a rename is a new file: watch it again.
    if (!watcher_.files().contains(path_) && QFileInfo::exists(path_)) {
        watcher_.addPath(path_);
    }
    settle_.start();
}

} // namespace zelmox
