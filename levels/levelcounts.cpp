#include "levels/levelcounts.h"

#include "levels/levellist.h"

#include <QHash>

#include <algorithm>

namespace vantorel {

TLevelCounts::TLevel TLevelCounts::levelOf(QByteArrayView entry)
{
    // Any fixed seed but 0, for which Qt takes its slower keyed hash: the
    // keys live as long as the program.
    return TLevel(qHash(levelEntryFileName(entry), size_t(1)));
}

void TLevelCounts::clear()
{
    m_levels = {};
    m_repeats = 0;
}

std::vector<TLevelCounts::TLevel> TLevelCounts::add(std::vector<TLevel> levels)
{
    std::sort(levels.begin(), levels.end());
    // A level that stood once: its row is a duplicate now.
    std::vector<TLevel> flipped = countedOnce(levels);
    if (m_levels.empty()) {
        m_levels = std::move(levels);
    } else {
        // Merged from the back into the grown array, grown to fit exactly.
        size_t kept = m_levels.size();
        size_t added = levels.size();
        m_levels.reserve(kept + added);
        m_levels.resize(kept + added);
        size_t out = m_levels.size();
        while (added > 0) {
            if (kept > 0 && m_levels[kept - 1] > levels[added - 1])
                m_levels[--out] = m_levels[--kept];
            else
                m_levels[--out] = levels[--added];
        }
    }
    countRepeats();
    return flipped;
}

std::vector<TLevelCounts::TLevel> TLevelCounts::remove(std::vector<TLevel> levels)
{
    std::sort(levels.begin(), levels.end());
    auto gone = levels.cbegin();
    auto out = m_levels.begin();
    for (auto in = m_levels.cbegin(); in != m_levels.cend(); ++in) {
        while (gone != levels.cend() && *gone < *in)
            ++gone;
        if (gone != levels.cend() && *gone == *in)
            ++gone;
        else
            *out++ = *in;
    }
    m_levels.erase(out, m_levels.end());
    countRepeats();
    // A level left once: its row is no duplicate any more.
    return countedOnce(levels);
}

qsizetype TLevelCounts::countOf(TLevel level) const
{
    const auto [first, last] = std::equal_range(m_levels.cbegin(), m_levels.cend(), level);
    return last - first;
}

std::vector<TLevelCounts::TLevel> TLevelCounts::countedOnce(const std::vector<TLevel> &levels) const
{
    std::vector<TLevel> once;
    for (auto level = levels.cbegin(); level != levels.cend(); level = std::upper_bound(level, levels.cend(), *level)) {
        if (countOf(*level) == 1)
            once.push_back(*level);
    }
    return once;
}

void TLevelCounts::countRepeats()
{
    m_repeats = 0;
    for (size_t i = 1; i < m_levels.size(); ++i)
        m_repeats += m_levels[i] == m_levels[i - 1];
}

bool TLevelCounts::isDuplicate(QByteArrayView entry) const
{
    return countOf(levelOf(entry)) > 1;
}

} // namespace vantorel
