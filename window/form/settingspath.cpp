/*
 * Chooses where the settings file lives: systemSettingsPlaces() gathers the folders and whether
 * the program is installed, and settingsFilePath() picks between them.
 */
#include "window/form/settingspath.h"

#include "storage/settingsfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vantorel {

namespace {

const QString SettingsFileName = QStringLiteral("vantorel.ini");

bool writableBySystem(const QString &path)
{
    return fs::isWritable(path);
}

} // namespace

QString settingsFilePath(const TSettingsPlaces &places)
{
    const auto isWritable = places.isWritable ? places.isWritable : writableBySystem;
    const QString beside = QDir(places.executableDir).filePath(SettingsFileName);
    // An existing file beside the program is used if it can be written, installed or not. Without
    // one, an installed program goes to configDir even when its own folder is writable.
    const bool keepBeside = QFileInfo::exists(beside) ? isWritable(beside)
                                                      : !places.installed && isWritable(places.executableDir);
    if (keepBeside)
        return beside;
    QDir().mkpath(places.configDir);
    return QDir(places.configDir).filePath(SettingsFileName);
}

bool isInstalledProgram(const QString &executableDir)
{
    return QFileInfo::exists(QDir(executableDir).filePath(QStringLiteral(VANTOREL_INSTALL_MARKER)));
}

TSettingsPlaces systemSettingsPlaces()
{
    const QString executableDir = QCoreApplication::applicationDirPath();
    // The empty braces leave isWritable unset, which makes settingsFilePath() fall back to
    // writableBySystem.
    return {executableDir, fs::userSettingsFolder(), {},
            isInstalledProgram(executableDir)};
}

} // namespace vantorel
