#include "window/form/settingspath.h"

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
    return {executableDir, QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation), {},
            isInstalledProgram(executableDir)};
}

} // namespace vantorel
