#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace vantorel {

// Tells when a file may have changed on disk. Other programs often replace
// a file by renaming a new one over it, which ends a watch on the file
// itself, so its folder is watched as well and the file's watch is renewed
// after every change. Bursts of notices (a write in several pieces, our own
// atomic saves) come out as one, a moment after the last.
class TFileWatch : public QObject
{
    Q_OBJECT

public:
    explicit TFileWatch(QObject *parent = nullptr);

    // Watches `path` and its folder from now on; an empty path watches
    // nothing.
    void watch(const QByteArray &path);

signals:
    void changed();

private:
    void renew();

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QString m_file;
    QString m_folder;
};

} // namespace vantorel
