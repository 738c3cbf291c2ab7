/*
 * Picks the settings file's path from places passed in, so the choice depends only on them and the
 * disk.
 */
#include "window/settingspath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vantorel {

namespace {

const QString SettingsFileName = QStringLiteral("vantorel.ini");

bool writableByFileInfo(const QString &path)
{
    return QFileInfo(path).isWritable();
}

} // namespace

QString settingsFilePath(const TSettingsPlaces &places)
{
    const auto isWritable = places.isWritable ? places.isWritable : writableByFileInfo;
    const QString beside = QDir(places.executableDir).filePath(SettingsFileName);
    // An existing file decides alone: a read-only one sends settings to configDir even if its
    // folder is writable.
    if (QFileInfo::exists(beside) ? isWritable(beside) : isWritable(places.executableDir))
        return beside;
    QDir().mkpath(places.configDir);
    return QDir(places.configDir).filePath(SettingsFileName);
}

TSettingsPlaces systemSettingsPlaces()
{
    // The empty isWritable makes settingsFilePath fall back to writableByFileInfo.
    return {QCoreApplication::applicationDirPath(),
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation), {}};
}

} // namespace vantorel
