#pragma once

// A game folder made by a test, and the real main window started in it.

#include "testfiles.h"

#include "window/form/mainwindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

class TGameFolder
{
public:
    // QTemporaryDir cannot remove names that are no UTF-8. Windows removes
    // no folder that is a process's current directory.
    ~TGameFolder()
    {
        if (QDir::current() == QDir(path()))
            QDir::setCurrent(QDir::tempPath());
        std::error_code failed;
        std::filesystem::remove_all(native().toStdString(), failed);
        if (failed)
            qWarning("cannot remove %s: %s", native().constData(), failed.message().c_str());
    }

    // With the system's separators, as the editor names the folder.
    QString path() const { return QDir::toNativeSeparators(m_dir.path()); }
    QByteArray native() const { return testfiles::native(path()); }
    QString filePath(const QByteArray &name) const { return path() + QDir::separator() + QFile::decodeName(name); }

    // Names are bytes: QFile would replace those that are no UTF-8.
    void addLevel(const QByteArray &name, const QByteArray &title) const
    {
        const QByteArray bytes = testfiles::levelFile(title);
        std::ofstream file((native() + '/' + name).toStdString(), std::ios::binary | std::ios::trunc);
        file.write(bytes.constData(), bytes.size());
        if (!file)
            qFatal("cannot write level file %s", name.constData());
    }
    void writeLevelList(const QByteArray &bytes) const { testfiles::write(levelList(), bytes); }
    QByteArray levelListBytes() const { return testfiles::read(levelList()); }
    bool hasLevelList() const { return QFile::exists(levelList()); }
    QString levelList() const { return filePath("LevelList.ini"); }

private:
    QTemporaryDir m_dir;
};

// Where the window keeps its settings in a test: never beside the test or
// in the home folder.
class TSettingsFile
{
public:
    QString path() const { return m_dir.filePath(QStringLiteral("vantorel.ini")); }
    QByteArray bytes() const { return testfiles::read(path()); }
    void write(const QByteArray &bytes) const { testfiles::write(path(), bytes); }
    // What the program writes for the remembered directory `dir`.
    static QByteArray remembering(const QByteArray &dir) { return "[Vantorel]\r\nFerroxDir=" + dir + "\r\n"; }

private:
    QTemporaryDir m_dir;
};

// Starts `window` as the program does, with the process in `dir`.
inline bool startIn(vantorel::MainWindow &window, const QString &dir, const TSettingsFile &settings)
{
    QDir::setCurrent(dir);
    window.setSettingsPath(settings.path());
    window.show();
    return QTest::qWaitForWindowActive(&window);
}
