/*
 * Reads the level lists of two INI documents and reports how they differ, game mode by game mode.
 * Each list is read as file names under numbered keys, and two lists are compared as multisets
 * first, then by order. Modes of the second document are paired with those of the first ignoring
 * ASCII case, while file names must match byte for byte. A second pass picks up the modes that
 * only the first document holds.
 */
#include "levels/versionchanges.h"

#include "levels/levellist.h"
#include "storage/asciitext.h"
#include "storage/inidocument.h"

#include <QHash>

namespace vantorel {

namespace {

QByteArrayList levelGameModes(const TIniDocument &doc)
{
    QByteArrayList modes;
    doc.sectionNames(modes);
    modes.removeIf([](const QByteArray &mode) { return !canHoldLevelList(mode); });
    return modes;
}

qsizetype indexIgnoringCase(const QByteArrayList &modes, const QByteArray &mode)
{
    for (qsizetype i = 0; i < modes.size(); ++i) {
        if (sameIgnoringAsciiCase(modes[i], mode))
            return i;
    }
    return -1;
}

// The names of `list` that `other` does not match, one for one, in
// `list`'s order.
QByteArrayList unmatched(const QByteArrayList &list, const QByteArrayList &other)
{
    // Counts how often each name is still to be matched, so duplicates matter: A, A, B against A
    // gives A, B, the first A using up the only match.
    QHash<QByteArray, int> left;
    for (const QByteArray &name : other)
        ++left[name];
    QByteArrayList names;
    for (const QByteArray &name : list) {
        int &count = left[name];
        if (count > 0)
            --count;
        else
            names.append(name);
    }
    return names;
}

TLevelListChange changeOf(const QByteArray &mode, const QByteArrayList &from, const QByteArrayList &to)
{
    TLevelListChange change;
    change.mode = mode;
    change.added = unmatched(to, from);
    change.removed = unmatched(from, to);
    // With nothing added or removed both lists hold the same names equally often, so any
    // inequality left is one of order.
    change.reordered = change.added.isEmpty() && change.removed.isEmpty() && from != to;
    return change;
}

bool differs(const TLevelListChange &change)
{
    return change.kind != TLevelListChange::TKind::Changed || !change.added.isEmpty()
        || !change.removed.isEmpty() || change.reordered;
}

} // namespace

QByteArrayList levelListFiles(const TIniDocument &doc, const QByteArray &mode)
{
    QByteArrayList names;
    doc.entryNames(mode, names);
    QByteArrayList files;
    files.reserve(names.size());
    // The number of entries bounds the keys tried: with only 001 and 003 present, 001 and 002 are
    // tried, 002 is skipped and 003 is not reached.
    for (int i = 1; i <= names.size(); ++i) {
        const QByteArray file = doc.valueOf(mode, levelKey(i), QByteArray());
        if (!file.isNull())
            files.append(file);
    }
    return files;
}

QList<TGameModeRows> gameModeRows(const TIniDocument &doc)
{
    QList<TGameModeRows> rows;
    for (const QByteArray &mode : levelGameModes(doc))
        rows.append({mode, int(levelListFiles(doc, mode).size())});
    return rows;
}

QList<TLevelListChange> compareLevelLists(const TIniDocument &from, const TIniDocument &to)
{
    const QByteArrayList fromModes = levelGameModes(from);
    const QByteArrayList toModes = levelGameModes(to);
    QList<TLevelListChange> changes;
    for (const QByteArray &mode : toModes) {
        const qsizetype before = indexIgnoringCase(fromModes, mode);
        TLevelListChange change = changeOf(mode, before < 0 ? QByteArrayList() : levelListFiles(from, fromModes[before]),
                                           levelListFiles(to, mode));
        // Set before the test below, so that a new mode with an empty list is still reported.
        if (before < 0)
            change.kind = TLevelListChange::TKind::Added;
        if (differs(change))
            changes.append(change);
    }
    for (const QByteArray &mode : fromModes) {
        if (indexIgnoringCase(toModes, mode) >= 0)
            continue;
        TLevelListChange change = changeOf(mode, levelListFiles(from, mode), {});
        change.kind = TLevelListChange::TKind::Removed;
        changes.append(change);
    }
    return changes;
}

} // namespace vantorel
