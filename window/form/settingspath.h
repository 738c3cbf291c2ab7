#pragma once

#include <QString>

#include <functional>

namespace vantorel {

// Where the settings file "vantorel.ini" lives. A writable one beside the
// executable always wins (portable use, or put there by hand). Otherwise a
// program as built keeps it beside itself when that folder can be written;
// an installed program, and one whose folder cannot be written, keep it in
// the user's configuration folder, so an installation is never written to.
struct TSettingsPlaces
{
    QString executableDir;
    QString configDir;
    std::function<bool(const QString &path)> isWritable; // default: fs::isWritable
    bool installed = false;
};

QString settingsFilePath(const TSettingsPlaces &places);

// Whether the executable in `executableDir` was installed (cmake --install
// or the package): the installation puts a marker at a fixed place beside
// the program's data, which a build folder or a portable copy lacks.
bool isInstalledProgram(const QString &executableDir);

// The places of this program: the executable's folder and
// fs::userSettingsFolder().
TSettingsPlaces systemSettingsPlaces();

} // namespace vantorel
