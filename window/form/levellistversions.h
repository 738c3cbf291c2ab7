#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace vantorel {

class TLevelListPanel;
class TVersionStore;

// The versions of "LevelList.ini" that outlive the window: every content
// the history reads at open or writes is kept in the user's state folder
// (TVersionStore, one store per game folder), and "Versions..." shows them
// and takes one back as a normal write, one undo step. A store that cannot
// be read or written is told once, in a message after the handler, and the
// editor goes on without versions of that file.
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

private:
    void record(const QByteArray &path, const QByteArray &bytes);
    bool openStore(const QByteArray &path);
    void fail(const QByteArray &reason);

    QWidget *m_window;
    TLevelListPanel *m_levels;
    std::unique_ptr<TVersionStore> m_store;
    QByteArray m_path;   // of the file whose store m_store is
    QByteArray m_failure; // why that store is off; empty while it works
};

} // namespace vantorel
