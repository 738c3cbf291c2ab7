#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace vantorel {

// Tells when a file may have changed on disk. Other programs often replace
// a file by renaming a new one over it, which ends a watch on the file
// itself, so its folder is watched as well and the file's watch is renewed
// after every change. While the folder is gone (removed with everything in
// it), the nearest folder above it that is there is watched instead, so
// that the folder is seen again when it comes back, and the file with it.
// Bursts of notices (a write in several pieces, our own atomic saves) come
// out as one, a moment after the last; a burst that goes on is told of at
// least every MaxWaitMs all the same.
class TFileWatch : public QObject
{
    Q_OBJECT

public:
    // The longest a notice waits for the end of its burst.
    static constexpr int MaxWaitMs = 250;

    explicit TFileWatch(QObject *parent = nullptr);

    // Watches `path` and its folder from now on; an empty path watches
    // nothing.
    void watch(const QByteArray &path);

signals:
    void changed();

private:
    void noted();
    void settled();
    void renew();
    void renewFolder();

    QFileSystemWatcher m_watcher;
    // Restarts at each notice: the end of a burst.
    QTimer m_settle;
    // Started by the first notice of a burst and not restarted: a burst
    // that never ends is told of all the same.
    QTimer m_maxWait;
    QString m_file;
    QString m_folder;
};

} // namespace vantorel
