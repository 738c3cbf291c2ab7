#include "levels/levelcounts.h"

#include "levels/levellist.h"

namespace vantorel {

size_t TLevelCounts::levelOf(QByteArrayView entry)
{
    // Any fixed seed but 0, for which Qt takes its slower keyed hash: the
    // keys live as long as the program.
    return qHash(levelEntryFileName(entry), size_t(1));
}

void TLevelCounts::clear()
{
    m_counts.clear();
    m_duplicated = 0;
}

void TLevelCounts::add(QByteArrayView entry)
{
    if (++m_counts[levelOf(entry)] == 2)
        ++m_duplicated;
}

void TLevelCounts::remove(QByteArrayView entry)
{
    const auto found = m_counts.find(levelOf(entry));
    if (found == m_counts.end())
        return;
    if (--*found == 1)
        --m_duplicated;
    else if (*found == 0)
        m_counts.erase(found);
}

bool TLevelCounts::isDuplicate(QByteArrayView entry) const
{
    return m_counts.value(levelOf(entry)) > 1;
}

} // namespace vantorel
