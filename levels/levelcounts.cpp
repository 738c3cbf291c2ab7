#include "levels/levelcounts.h"

#include "levels/levellist.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <numeric>

namespace vantorel {

namespace {

// Sorts the hashes of levels. They spread evenly over 64 bits, so one pass
// deals them by their top bits into buckets of about one each, and each
// bucket is then sorted on its own: for 50,000 hashes a fifth of what
// std::sort took (bench: DeleteHalfBlock). Names that crowd into a few
// buckets cost no more than std::sort.
void sortLevels(std::vector<TLevelCounts::TLevel> &levels)
{
    const size_t count = levels.size();
    if (count < 1024) {
        std::sort(levels.begin(), levels.end());
        return;
    }
    const int bits = std::bit_width(count);
    const int shift = 64 - bits;
    std::vector<quint32> starts((size_t(1) << bits) + 1, 0);
    for (const TLevelCounts::TLevel level : levels)
        ++starts[size_t(level >> shift) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<TLevelCounts::TLevel> dealt(count);
    {
        std::vector<quint32> next(starts.begin(), starts.end() - 1);
        for (const TLevelCounts::TLevel level : levels)
            dealt[next[size_t(level >> shift)]++] = level;
    }
    for (size_t bucket = 0; bucket + 1 < starts.size(); ++bucket) {
        if (starts[bucket + 1] - starts[bucket] > 1)
            std::sort(dealt.begin() + starts[bucket], dealt.begin() + starts[bucket + 1]);
    }
    levels = std::move(dealt);
}

} // namespace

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
    if (m_levels.empty()) {
        // A list counted whole (one shown anew) is sorted in place: the
        // dealt copy would stay in the heap beside the shown rows, a tenth
        // more memory at 100,000 rows (bench: Memory/editor_window). No
        // level stood before, so no other row changes its mark.
        std::sort(levels.begin(), levels.end());
        m_levels = std::move(levels);
        countRepeats();
        return {};
    }
    sortLevels(levels);
    // A level that stood once: its row is a duplicate now.
    std::vector<TLevel> flipped = countedOnce(levels);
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
    countRepeats();
    return flipped;
}

std::vector<TLevelCounts::TLevel> TLevelCounts::remove(std::vector<TLevel> levels)
{
    sortLevels(levels);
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
    // Both sorted: for many levels one walk along the counted ones, which
    // reads them in order, rather than a search of them for each.
    const bool walk = levels.size() * 8 >= m_levels.size();
    std::vector<TLevel> once;
    auto counted = m_levels.cbegin();
    for (auto level = levels.cbegin(); level != levels.cend();) {
        if (walk) {
            while (counted != m_levels.cend() && *counted < *level)
                ++counted;
        } else {
            counted = std::lower_bound(counted, m_levels.cend(), *level);
        }
        auto after = counted;
        while (after != m_levels.cend() && *after == *level)
            ++after;
        if (after - counted == 1)
            once.push_back(*level);
        counted = after;
        const TLevel current = *level;
        while (level != levels.cend() && *level == current)
            ++level;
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
