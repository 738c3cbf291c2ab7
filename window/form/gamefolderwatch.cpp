#include "window/form/gamefolderwatch.h"

#include "levels/levellist.h"
#include "storage/filesystem.h"

namespace vantorel {

namespace {

// A look that the user's drag or dialog put off comes again after this.
constexpr int BusyRetryMs = 100;

} // namespace

TGameFolderWatch::TGameFolderWatch(std::function<bool()> isBusy, QObject *parent)
    : QObject(parent)
    , m_isBusy(std::move(isBusy))
{
    m_busyRetry.setSingleShot(true);
    m_busyRetry.setInterval(BusyRetryMs);
    connect(&m_busyRetry, &QTimer::timeout, this, &TGameFolderWatch::look);
    // The watch on "LevelList.ini" also watches its folder, and the folders
    // above while that one is gone.
    connect(&m_watch, &TFileWatch::changed, this, &TGameFolderWatch::look);
}

void TGameFolderWatch::follow(const QByteArray &folder, bool present)
{
    m_busyRetry.stop();
    m_folder = folder;
    m_present = present;
    m_watch.watch(folder.isEmpty() ? QByteArray() : levelListPath(folder));
}

void TGameFolderWatch::look()
{
    if (m_folder.isEmpty())
        return;
    const bool present = fs::directoryExists(m_folder);
    if (present == m_present)
        return;
    if (m_isBusy()) {
        m_busyRetry.start();
        return;
    }
    m_present = present;
    if (present)
        emit restored();
    else
        emit removed();
}

} // namespace vantorel
