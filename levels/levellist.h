#pragma once

#include "storage/packedbytes.h"

#include <QByteArray>
#include <QByteArrayList>

namespace vantorel {

class TIniDocument;

// A game mode is a section of "LevelList.ini"; its level list is the
// entries "001", "002", ... whose values name level files of the game
// directory. A level entry, one row of a level list, reads
// "file name <title>"; a browser entry may also read "title <file name>".

// "001" ... "999", "1000", ...: never cut.
QByteArray levelKey(int number);

// The path of "LevelList.ini" in the game directory `dir`.
QByteArray levelListPath(const QByteArray &dir);

// The file name (the bytes before " <") of a level entry.
QByteArrayView levelEntryFileName(QByteArrayView entry);
// The title of a level entry whose file name is its first `nameLength`
// bytes: between the " <" after the name and the last '>'; null when the
// entry holds no title.
QByteArrayView levelEntryTitle(QByteArrayView entry, qsizetype nameLength);
// The file name held in a level or browser entry. `titleFirst` is true only
// for browser entries that begin with the title.
QByteArray extractLevelFileName(const QByteArray &entry, bool titleFirst);

// Whether the file can address a level list of the game mode `mode`: a
// section named "" (or like a comment) is never found by name.
bool canHoldLevelList(const QByteArray &mode);

// Appends the level entries of `mode` to `rows`, one by one, skipping
// levels whose value names no regular file from `dir`. Throws TFileError when a level file cannot be read; `rows` then
// holds the entries made before it.
void loadLevelList(const TIniDocument &doc, const QByteArray &dir, const QByteArray &mode,
                   QByteArrayList &rows);
// The same into packed rows, which is how the window holds them.
void loadLevelList(const TIniDocument &doc, const QByteArray &dir, const QByteArray &mode,
                   TPackedBytes &rows);

// The entries of `mode` that loadLevelList leaves out of the level list,
// and why: their value names no level file of the folder, or the numbering
// never reaches them. It looks up "001" up to the number of entries, so an
// entry after a gap ("001, 003, 004": 004), one whose key is no such
// number ("1", "abc") and a second entry of one key are never read. The
// game reads the list the same way; the next save of the list drops them.
struct THiddenLevelEntries
{
    qsizetype missingFile = 0;
    qsizetype afterGap = 0;

    qsizetype total() const { return missingFile + afterGap; }
    bool operator==(const THiddenLevelEntries &) const = default;
};

// The entries of `mode` not among the `shownRows` rows that loadLevelList
// made of the same document and folder: which values named a level file is
// not looked up again.
THiddenLevelEntries hiddenLevelEntries(const TIniDocument &doc, const QByteArray &dir, const QByteArray &mode,
                                       qsizetype shownRows);

// Rewrites `mode` as a fresh section at the end with one numbered entry
// per row (none removes it), then writes the file.
void saveLevelList(TIniDocument &doc, const QByteArray &mode, const QByteArrayList &rows);
void saveLevelList(TIniDocument &doc, const QByteArray &mode, const TPackedBytes &rows);
// Whether saveLevelList(doc, mode, rows) would write other bytes than
// `doc` holds now (the section rewritten last counts as a change).
bool saveLevelListChanges(const TIniDocument &doc, const QByteArray &mode, const TPackedBytes &rows);

// The level entry for a file browser row: the file name it holds and the
// title read from that file in `dir`. Throws TFileError when the file
// cannot be read.
QByteArray makeLevelEntry(const QByteArray &dir, const QByteArray &browserEntry, bool titleFirst);

// Why a name cannot become a new game mode beside `existing` ones.
enum class TGameModeName {
    Valid,
    Empty,
    Exists,      // also when it differs from one only in ASCII case: the file cannot tell them apart
    CommentLike, // begins with ';', which the file reads as a comment
    LineBreak,   // a CR or LF would split the section header
};
TGameModeName checkGameModeName(const QByteArrayList &existing, const QByteArray &name);

// Appends an empty section `name` and writes the file.
void createGameMode(TIniDocument &doc, const QByteArray &name);

// A new game mode `name` holding `rows` (level entries) as its level list,
// written last; an empty one when there are no rows. Writes the file.
void copyGameMode(TIniDocument &doc, const QByteArray &name, const TPackedBytes &rows);

// Renames the game mode `mode` to `name` where it stands, with all it holds,
// and writes the file.
void renameGameMode(TIniDocument &doc, const QByteArray &mode, const QByteArray &name);

// Whether the level list of `mode` names the same files in both documents,
// so that a window showing it need not read it again.
bool sameLevelList(const TIniDocument &a, const TIniDocument &b, const QByteArray &mode);

} // namespace vantorel
