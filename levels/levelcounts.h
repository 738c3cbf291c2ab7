#pragma once

#include <QByteArrayView>

#include <vector>

namespace vantorel {

// Which levels stand more than once in a level list, kept while its rows
// come and go, so that a list of 100,000 rows knows its duplicates after an
// edit without hashing every row again (a full count took 4 ms of every
// edit at 100,000 rows; bench: DeleteOne).
//
// A level is known by a 64-bit hash of its file name, not by the name: a
// name kept per level would cost a heap block each. Two names of 100,000
// share a hash once in billions of lists, and then only the mark is wrong;
// "Remove duplicates" compares the names themselves. The hashes are kept
// sorted in one array, 8 bytes a row, where a hash table took two to three
// times that (bench: Memory/editor_window with 100,000 rows shown); an edit
// merges its rows' hashes in or out in one pass.
class TLevelCounts
{
public:
    using TLevel = quint64;
    static TLevel levelOf(QByteArrayView entry);

    void clear();
    // Counts the levels in, or out (one row of the level each). Returns the
    // levels whose other rows changed their mark: a level that stood once
    // and now stands again, or that stood more than once and now once.
    std::vector<TLevel> add(std::vector<TLevel> levels);
    std::vector<TLevel> remove(std::vector<TLevel> levels);

    // Whether the level of `entry` stands in more than one row.
    bool isDuplicate(QByteArrayView entry) const;
    // How many rows hold `level` (or a level of the same hash).
    qsizetype countOf(TLevel level) const;
    bool hasDuplicates() const { return m_repeats > 0; }

private:
    void countRepeats();
    // Of the sorted `levels`, each once if it is counted once.
    std::vector<TLevel> countedOnce(const std::vector<TLevel> &levels) const;

    std::vector<TLevel> m_levels; // sorted
    // How many rows hold a level an earlier row of the array holds.
    qsizetype m_repeats = 0;
};

} // namespace vantorel
