#pragma once

#include <QByteArray>

namespace vantorel {

// A file's exact content at one moment, or that no file was there. Other
// programs (the game's tools, a text editor, a second editor window) may
// change "LevelList.ini" and "vantorel.ini" at any time; comparing what the
// disk holds now with what the editor last read or wrote tells whether they
// did.
struct TFileSnapshot
{
    bool exists = false; // a regular file (a directory counts as none)
    QByteArray bytes;    // empty when !exists

    // What `path` holds now. Throws TFileError::openError when a file is
    // there but cannot be read.
    static TFileSnapshot take(const QByteArray &path);
    static TFileSnapshot of(const QByteArray &bytes) { return {true, bytes}; }

    // Whether `path` holds this content now, as Take would find it; made
    // without a copy of the file. False as well when the file cannot be
    // read (Take throws then).
    bool isOnDisk(const QByteArray &path) const;

    // Puts this content back at `path`: writes the bytes atomically, or
    // removes the file when there was none. Throws TFileError.
    void restore(const QByteArray &path) const;

    friend bool operator==(const TFileSnapshot &, const TFileSnapshot &) = default;
};

} // namespace vantorel
