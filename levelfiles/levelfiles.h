#pragma once

#include <QByteArray>
#include <QByteArrayList>

namespace vantorel {

// The header of a level file holds its title: 32 bytes at offset 188,
// padded with NUL bytes. Files of 300 bytes or less have no title.
inline constexpr qint64 LevelTitleOffset = 188;
inline constexpr qint64 LevelTitleLength = 32;
inline constexpr qint64 LevelTitleMinFileSize = 301;

// The title of the level file at `path`, without its trailing NUL bytes.
// Throws TFileError when the file cannot be opened.
QByteArray ReadLevelTitle(const QByteArray &path);

// True for names ending in ".qlv", ignoring case.
bool IsLevelFileName(const QByteArray &name);

struct TLevelFiles
{
    QByteArrayList names;
    QByteArrayList titles; // titles[i] belongs to names[i]
};

// The level files of `dir` ("" is the current directory) in the order the
// system lists them, with their titles: one listing, one read per file.
// A directory that does not exist gives empty lists.
TLevelFiles ScanLevelFiles(const QByteArray &dir);

// ScanLevelFiles' titles for mode 1, its names for any other mode.
QByteArrayList ListLevelFiles(const QByteArray &dir, int mode);

} // namespace vantorel
