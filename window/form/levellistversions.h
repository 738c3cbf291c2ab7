#pragma once

#include "storage/versionrecorder.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QWidget;

namespace vantorel {

class TLevelListPanel;

// The versions of "LevelList.ini" that outlive the window: every content
// the history reads at open or writes is kept in the user's state folder
// (TVersionStore, one store per game folder; kept on a thread of their
// own, TVersionRecorder), and "Versions..." shows them and takes one back
// as a normal write, one undo step. A store that cannot be read or written
// is told once, in a message after the handler, and the editor goes on
// without versions of that file.
class TLevelListVersions : public QObject
{
    Q_OBJECT

public:
    TLevelListVersions(QWidget *window, TLevelListPanel *levels);
    ~TLevelListVersions() override;

    // Where the stores are: "versions" in the user's state folder.
    static QByteArray storeRoot();

    // Whether "Versions..." can show anything: a file is open.
    bool canShow() const;
    // The "Versions" dialog; a version chosen there is written as the
    // whole file, through the check against outside changes.
    void showVersions();

    // Returns once the versions of every content so far are kept: when the
    // file closes, so that a window opened next lists them all.
    void waitForRecords() { m_recorder.waitForRecords(); }

private:
    void fail(const QByteArray &reason);

    QWidget *m_window;
    TLevelListPanel *m_levels;
    TVersionRecorder m_recorder;
};

} // namespace vantorel
