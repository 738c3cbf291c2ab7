#include "history/filewatch.h"

#include <QFile>
#include <QFileInfo>

namespace vantorel {

namespace {

// Long enough to see a write in pieces through, short enough to feel at once.
constexpr int SettleMs = 50;

} // namespace

TFileWatch::TFileWatch(QObject *parent)
    : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    // The watch is renewed once a burst is over, not at each notice of it
    // (a save of ours brings two). Until then the folder's watch sees a
    // file renamed over ours; a change in place is in the file when the
    // burst's notice goes out, and whoever hears it reads the file then.
    connect(&m_settle, &QTimer::timeout, this, [this] {
        renew();
        emit changed();
    });
    const auto noted = [this] { m_settle.start(); };
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, noted);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, noted);
}

void TFileWatch::watch(const QByteArray &path)
{
    if (const QStringList watched = m_watcher.files() + m_watcher.directories(); !watched.isEmpty())
        m_watcher.removePaths(watched);
    m_settle.stop();
    m_file = path.isEmpty() ? QString() : QFile::decodeName(path);
    m_folder = path.isEmpty() ? QString() : QFileInfo(m_file).absolutePath();
    renew();
}

void TFileWatch::renew()
{
    if (!m_folder.isEmpty() && !m_watcher.directories().contains(m_folder) && QFileInfo(m_folder).isDir())
        m_watcher.addPath(m_folder);
    // A watch on a file follows the file it was set on, which a rename
    // replaces: set it again on whatever the path names now.
    if (m_watcher.files().contains(m_file))
        m_watcher.removePath(m_file);
    if (!m_file.isEmpty() && QFileInfo(m_file).isFile())
        m_watcher.addPath(m_file);
}

} // namespace vantorel
