#pragma once

#include <string>

// The temporary files that saves of ours, killed halfway, leave beside the
// file they were to replace: "<name>.vantorel-<pid>-<number>". Paths are
// the system's wide "\\?\" paths of filesystem_windows.cpp.
namespace vantorel::fs::windows {

// The name of a new temporary file for a save of `target`, but for its
// number.
std::wstring temporaryPrefix(const std::wstring &target);

// Removes `name` in `folder` (a path that ends in a separator) when it is
// a temporary file of ours whose save is over without having renamed it:
// a regular file of our user, named by a process that is gone, or that
// started after the file was last written (the number was given again).
// True when it was removed.
bool removeSaveLeftover(const std::wstring &folder, const std::wstring &name);

// Removes what killed saves left beside `target`; once per folder and
// process, as a save of ours cleans up after itself.
void removeSaveLeftovers(const std::wstring &target);

} // namespace vantorel::fs::windows
