#pragma once

#include "storage/diskbaseline.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QWidget;

namespace vantorel {

class TIniDocument;

// The settings file "vantorel.ini": the game directory the editor
// remembers. Its writes, like those of "LevelList.ini", never overwrite
// what another window wrote since.
class TProgramSettings
{
public:
    TProgramSettings();
    ~TProgramSettings();

    // Where the file is; by default beside the executable, or in the user's
    // configuration folder when that cannot be written.
    void setPath(const QString &path) { m_path = path; }
    // A file that cannot be read is reported over `parent` and then left
    // alone: the editor works on without it and never overwrites it.
    void open(QWidget *parent);
    // The directory to open at start: the remembered one while it exists,
    // else the current directory.
    QByteArray startDirectory() const;
    // Remembers `dir` and writes the file. A file that cannot be written is
    // reported over `parent` once; the directory stays remembered in memory,
    // and later writes try again without a word until one succeeds.
    void rememberDirectory(QWidget *parent, const QByteArray &dir);
    // The file's last write; false when that failed and the user keeps the
    // change, so that closing again retries it. Once a failure has been
    // reported, a last write that fails too lets the change go quietly.
    bool close(QWidget *parent);

private:
    QString m_path;
    std::unique_ptr<TIniDocument> m_document;
    // What the file held when last read or written.
    TDiskBaseline m_onDisk;
    // The user was told that the file cannot be written.
    bool m_failureReported = false;
};

} // namespace vantorel
