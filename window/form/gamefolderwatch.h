#pragma once

#include "history/filewatch.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>

namespace vantorel {

// Tells the window when the game folder it shows is removed from outside
// (an uninstall, rm -rf) and when it is there again (a reinstall, a
// restore). The window shows a folder that is gone as one that does not
// exist, and takes it in again when it is back.
class TGameFolderWatch : public QObject
{
    Q_OBJECT

public:
    // `isBusy`: whether the user is in the middle of something (a drag, a
    // dialog) that a change of the whole window must wait for.
    TGameFolderWatch(std::function<bool()> isBusy, QObject *parent = nullptr);

    // Follows `folder` (its exact bytes) from now on, which the window shows
    // as there when `present`. An empty path follows nothing.
    void follow(const QByteArray &folder, bool present);

signals:
    void removed();
    void restored();

private:
    void look();

    std::function<bool()> m_isBusy;
    TFileWatch m_watch;
    QTimer m_busyRetry;
    QByteArray m_folder;
    bool m_present = false;
};

} // namespace vantorel
