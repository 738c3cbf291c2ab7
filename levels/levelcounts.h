#pragma once

#include <QByteArrayView>
#include <QHash>

namespace vantorel {

// How often each level stands in a level list, kept while its rows come
// and go, so that a list of 100,000 rows knows its duplicates after an edit
// at the cost of the rows the edit adds or removes, not of every row (a
// full count took 4 ms of every edit at 100,000 rows; bench: DeleteOne).
//
// A level is known by a 64-bit hash of its file name, not by the name: a
// name kept per level would cost a heap block each. Two names of 100,000
// share a hash once in billions of lists, and then only the mark is wrong;
// "Remove duplicates" compares the names themselves.
class TLevelCounts
{
public:
    void clear();
    void reserve(qsizetype levels) { m_counts.reserve(levels); }
    void add(QByteArrayView entry);
    void remove(QByteArrayView entry);

    // Whether the level of `entry` stands in more than one row.
    bool isDuplicate(QByteArrayView entry) const;
    bool hasDuplicates() const { return m_duplicated > 0; }

private:
    static size_t levelOf(QByteArrayView entry);

    QHash<size_t, int> m_counts;
    // How many levels stand in more than one row.
    int m_duplicated = 0;
};

} // namespace vantorel
