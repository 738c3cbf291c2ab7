#include "history/filewatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantorel {

namespace {

// Long enough to see a write in pieces through, short enough to feel at once.
constexpr int SettleMs = 50;

// `folder`, or the nearest folder above it that exists; empty when there
// is none (a relative path whose every part is gone).
QString nearestFolder(const QString &folder)
{
    QString path = folder;
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return {};
        path = parent;
    }
    return path;
}

} // namespace

TFileWatch::TFileWatch(QObject *parent)
    : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    m_maxWait.setSingleShot(true);
    m_maxWait.setInterval(MaxWaitMs);
    // The watch is renewed once a burst is over, not at each notice of it
    // (a save of ours brings two). Until then the folder's watch sees a
    // file renamed over ours; a change in place is in the file when the
    // burst's notice goes out, and whoever hears it reads the file then.
    connect(&m_settle, &QTimer::timeout, this, &TFileWatch::settled);
    connect(&m_maxWait, &QTimer::timeout, this, &TFileWatch::settled);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &TFileWatch::noted);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &TFileWatch::noted);
}

void TFileWatch::watch(const QByteArray &path)
{
    if (const QStringList watched = m_watcher.files() + m_watcher.directories(); !watched.isEmpty())
        m_watcher.removePaths(watched);
    m_settle.stop();
    m_maxWait.stop();
    m_file = path.isEmpty() ? QString() : QFileInfo(QFile::decodeName(path)).absoluteFilePath();
    m_folder = path.isEmpty() ? QString() : QFileInfo(m_file).absolutePath();
    renew();
}

void TFileWatch::noted()
{
    m_settle.start();
    if (!m_maxWait.isActive())
        m_maxWait.start();
}

void TFileWatch::settled()
{
    m_settle.stop();
    m_maxWait.stop();
    renew();
    emit changed();
}

void TFileWatch::renew()
{
    renewFolder();
    // A watch on a file follows the file it was set on, which a rename
    // replaces: set it again on whatever the path names now.
    if (m_watcher.files().contains(m_file))
        m_watcher.removePath(m_file);
    if (!m_file.isEmpty() && QFileInfo(m_file).isFile())
        m_watcher.addPath(m_file);
}

// The folder, or while it is gone the nearest one above it. A watch on a
// folder also follows the folder it was set on, one removed and made again
// included, so it is set again as well.
void TFileWatch::renewFolder()
{
    if (const QStringList folders = m_watcher.directories(); !folders.isEmpty())
        m_watcher.removePaths(folders);
    QString watched = nearestFolder(m_folder);
    while (!watched.isEmpty()) {
        m_watcher.addPath(watched);
        // A folder made below before its parent's watch was set is seen by
        // none: look again once the watch is there.
        const QString nearest = nearestFolder(m_folder);
        if (nearest == watched)
            break;
        m_watcher.removePath(watched);
        watched = nearest;
    }
}

} // namespace vantorel
