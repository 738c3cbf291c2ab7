#pragma once

#include <QString>

// Where the program may keep its settings, as the system has it.
namespace vantorel::fs {

// The user's own folder for this program's settings: the configuration
// folder (~/.config/vantorel) on POSIX systems, the roaming application
// data folder on Windows, so that they follow the user.
QString userSettingsFolder();

// The user's own folder for what this program keeps of its own, such as
// the earlier versions of the files it edits: $XDG_STATE_HOME/vantorel
// (else ~/.local/state/vantorel) on POSIX systems, the local application
// data folder on Windows (%LOCALAPPDATA%\vantorel), which stays on the
// machine.
QString userStateFolder();

// Whether `path` (a file or a folder) can be written to. On Windows the
// folder's rights are tried out, as Qt alone looks at the read-only
// attribute only, which a folder under Program Files lacks.
bool isWritable(const QString &path);

} // namespace vantorel::fs
