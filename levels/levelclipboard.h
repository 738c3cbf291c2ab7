#pragma once

#include "storage/packedbytes.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

namespace vantorel {

// Level file names on their way through the clipboard: as text, one name a
// line as shown, and in a type of our own that keeps their exact bytes.

// The exact names, each followed by a line feed (no storable name holds one).
QByteArray packLevelNames(const QByteArrayList &names);
// The same for the file names of the level entries `rows` of `entries`.
QByteArray packLevelNames(const TPackedBytes &entries, const QList<int> &rows);
QByteArrayList unpackLevelNames(const QByteArray &packed);

// One name a line as the user reads it; and back, from a text any program
// may have put there: line by line, blanks around a name dropped, empty
// lines skipped.
QString levelNamesAsText(const QByteArrayList &names);
QString packedNamesAsText(const QByteArray &packed);
QByteArrayList levelNamesFromText(const QString &text);

// What a paste into a level list of the game folder `dir` adds: the level
// entries of the names that are level files of that folder and that the
// list can store and read back, in their order.
struct TPastedLevels
{
    QByteArrayList entries;
    int missing = 0;    // no level file of that name in the folder
    int unstorable = 0; // a name the level list would not read back as it is
};
// Throws TFileError when a level file cannot be read for its title.
TPastedLevels pastableLevels(const QByteArray &dir, const QByteArrayList &names);

} // namespace vantorel
