#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include "storage/filesystem.h"
#include "storage/packedbytes.h"

namespace vantorel {

// The header of a level file holds its title: 32 bytes at offset 188,
// padded with NUL bytes. Files of 300 bytes or less have no title.
inline constexpr qint64 LevelTitleOffset = 188;
inline constexpr qint64 LevelTitleLength = 32;
inline constexpr qint64 LevelTitleMinFileSize = 301;

// The title of the level file at `path`, without its trailing NUL bytes.
// Throws TFileError when the file cannot be opened.
QByteArray readLevelTitle(const QByteArray &path);
// The same for the file `name` of `folder`, into `title`; false when there
// is no regular file of that name. Throws TFileError when the file is there
// but cannot be read.
bool readLevelTitle(const fs::TFolder &folder, const QByteArray &name, QByteArray *title);

// True for names ending in ".qlv", ignoring case.
bool isLevelFileName(const QByteArray &name);

// Whether a file name reads back unchanged from a level entry, a browser
// entry and a line of "LevelList.ini": no CR or LF (which would end the
// line), no '<' or '>' (which end the name in an entry), and no byte the
// line's trimming would cut (0 to 32) at either end.
bool isStorableFileName(QByteArrayView name);

// Names and titles packed: a folder of many level files holds them at
// little more than their bytes.
struct TLevelFiles
{
    TPackedBytes names;
    TPackedBytes titles; // titles[i] belongs to names[i]
};

// The level files of `dir` ("" is the current directory) in the order the
// system lists them, with their titles; those whose names are not storable
// are left out, so that no list can take them: one listing, one read per file.
// A directory that does not exist gives empty lists.
TLevelFiles scanLevelFiles(const QByteArray &dir);

} // namespace vantorel
