#pragma once

#include <QString>

#include <functional>

namespace vantorel {

// Where the settings file "vantorel.ini" lives. Beside the executable wins
// (portable use) when a writable one is there, or when that folder can be
// written; a program installed where the user cannot write keeps it in the
// user's configuration folder instead, so the editor still remembers.
struct TSettingsPlaces
{
    QString executableDir;
    QString configDir;
    std::function<bool(const QString &path)> isWritable; // default: QFileInfo
};

QString settingsFilePath(const TSettingsPlaces &places);

// The places of this installation: the executable's folder and
// QStandardPaths::AppConfigLocation.
TSettingsPlaces systemSettingsPlaces();

} // namespace vantorel
