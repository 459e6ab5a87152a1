#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <string>

namespace zelmox {

// Tells when something happened to a data file on disk: written in place, replaced by a rename
// (as every careful writer saves, this program among them), removed or made again. A burst of
// events comes out as one Touched, a moment after the burst ends; whether the file really
// changed is for the caller to judge.
class DataFileWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr int SettleMs = 300;

    explicit DataFileWatcher(QObject* parent = nullptr);

    // Watches the path from now on (an empty path: nothing).
    void Watch(const std::string& path);

signals:
    void Touched();

private:
    void OnEvent();

    QFileSystemWatcher watcher_;
    QTimer settle_;
    QString path_;
};

} // namespace zelmox
