#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

namespace vantorel {

class TIniDocument;

// What an earlier version of "LevelList.ini" holds, and what taking it back
// would change: the level lists of its game modes compared as lists of
// level file names, byte for byte.

// A game mode and the number of rows of its level list.
struct TGameModeRows
{
    QByteArray mode;
    int rows = 0;
};
// Every game mode of `doc` that can hold a level list, in the file's order.
QList<TGameModeRows> gameModeRows(const TIniDocument &doc);

// The level file names of the level list of `mode`, in order ("001" up to
// the number of its entries, as the window reads them).
QByteArrayList levelListFiles(const TIniDocument &doc, const QByteArray &mode);

// How the level list of one game mode differs between two files.
struct TLevelListChange
{
    enum class TKind {
        Changed, // in both
        Added,   // only in the second file
        Removed  // only in the first
    };
    QByteArray mode;
    TKind kind = TKind::Changed;
    // The names the second list holds more often than the first, in its
    // order, and those it holds less often, in the first list's order.
    QByteArrayList added;
    QByteArrayList removed;
    // The same levels, as often each, in another order.
    bool reordered = false;
};

// The game modes whose level lists differ from `from` to `to`: those of
// `to` in its order, then those only `from` holds. Game modes match by
// name ignoring ASCII case, as the file does.
QList<TLevelListChange> compareLevelLists(const TIniDocument &from, const TIniDocument &to);

} // namespace vantorel
