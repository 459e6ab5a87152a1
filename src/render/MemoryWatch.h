#pragma once

#include <QObject>
#include <QTimer>
#include <QtGlobal>

class QWebEnginePage;

namespace zelmox {

// Keeps a page's renderer process within a bound of memory: a script that fills arrays would
// otherwise take the machine's. It looks at the process's resident size every PollMs; past the
// limit it ends the process and says so through Exceeded, before the engine reports the renderer
// gone. A check costs one small read of /proc.
class MemoryWatch : public QObject {
    Q_OBJECT

public:
    static constexpr int PollMs = 50;

    MemoryWatch(const QWebEnginePage& page, qint64 limitBytes);

signals:
    void Exceeded();

private:
    void Check();

    const QWebEnginePage& page_;
    qint64 limitBytes_;
    QTimer poll_;
};

// The resident size of a process in bytes; -1 when it cannot be read (the process is gone).
qint64 ResidentBytes(qint64 pid);

} // namespace zelmox
