#pragma once

#include "storage/filesystem.h"

// The atomic save on POSIX systems, on the path's own bytes.
namespace vantorel::fs {

#ifdef Q_OS_UNIX

// Replaces the file at `path` with `bytes`, so that the file is either the old one or the new
// one, whatever happens:
// - a file that is there must be one we may write (asked of the kernel, by
//   opening it for writing): a read-only file is never replaced;
// - the bytes go to a temporary file in the same folder: an unnamed one
//   where the file system can make it, else one named
//   "<name>.vantorel-<uid>-<pid>-<random>", removed on every failure
//   (and, when a killed save of ours left one, by the first save in that
//   folder that has to use a named one, or by a listing of the folder:
//   see removeSaveLeftover);
// - it is synced, takes over the old file's owner, group, mode and
//   extended attributes (which hold its ACL) as far as we may set them,
//   is renamed over the old file, and the folder is synced;
// - a symbolic link is followed only when it is ours or its target lies
//   inside the folder of `path` (the game folder), and only to an existing
//   regular file: whoever may put a link into a folder could otherwise
//   point it at any file of ours;
// - nothing but a regular file (or a missing one) is ever replaced.
// A file with several hard links is replaced under this name only: the
// other names keep the old content, and no other name is ever written.
// When the folder refuses us a new file but the file itself may be
// written (and has no other name), the file is overwritten in place,
// cut to length and synced instead: that save is not crash-safe.
// Throws TFileError::createError (naming `path`) when the file cannot be
// replaced, TFileError::writeError when writing the bytes fails.
// Qt's QSaveFile keeps none of the old file's owner, group or extended
// attributes, has no rule for links that others may plant, and works on
// QString paths, which cannot name every file of a byte path: so our own.
void replaceFile(const QByteArray &path, QByteArrayView bytes);

// Removes the entry `name` of the folder open as `dir` when it is a
// temporary file that a killed save of ours (our user's, its process gone)
// left behind, of whichever file; true when it was removed. For listings of
// a folder, so that finding leftovers costs no listing of its own.
bool removeSaveLeftover(int dir, const char *name);

namespace testing {
// Makes replaceFile use named temporary files even where the file system
// could make unnamed ones, as on file systems that cannot.
void setUnnamedTemporaryFiles(bool enabled);
} // namespace testing

#endif

} // namespace vantorel::fs
