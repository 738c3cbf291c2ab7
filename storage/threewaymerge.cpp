#include "storage/threewaymerge.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace vantorel {

namespace {

// The table of the shortest edit has one cell for each pair of elements of
// the two differing middles; past this many cells they count as changed
// whole. Up to 2,000 by 2,000 elements, a few megabytes for a moment.
constexpr qsizetype MaxTableCells = 4 * 1024 * 1024;

// Small numbers for the elements of the two middles, equal for equal
// elements, so that the table compares integers.
void numberElements(const QList<QByteArray> &a, qsizetype aBegin, qsizetype aEnd, const QList<QByteArray> &b,
                    qsizetype bBegin, qsizetype bEnd, std::vector<int> &na, std::vector<int> &nb)
{
    QHash<QByteArray, int> numbers;
    const auto number = [&numbers](const QByteArray &element) {
        const auto found = numbers.constFind(element);
        return found != numbers.cend() ? *found : *numbers.insert(element, int(numbers.size()));
    };
    for (qsizetype i = aBegin; i < aEnd; ++i)
        na.push_back(number(a.at(i)));
    for (qsizetype j = bBegin; j < bEnd; ++j)
        nb.push_back(number(b.at(j)));
}

// A longest common subsequence of the two middles, walked from the front:
// the matched pairs become the borders of the hunks.
void diffMiddle(const QList<QByteArray> &a, qsizetype aBegin, qsizetype aEnd, const QList<QByteArray> &b,
                qsizetype bBegin, qsizetype bEnd, QList<TEditHunk> &hunks)
{
    const qsizetype n = aEnd - aBegin;
    const qsizetype m = bEnd - bBegin;
    if (n == 0 && m == 0)
        return;
    if (n == 0 || m == 0 || n * m > MaxTableCells) {
        hunks.append({aBegin, aEnd, bBegin, bEnd});
        return;
    }
    std::vector<int> na;
    std::vector<int> nb;
    numberElements(a, aBegin, aEnd, b, bBegin, bEnd, na, nb);
    // lcs[i * (m + 1) + j]: the length of a longest common subsequence of
    // na[i..] and nb[j..]; at most min(n, m) <= 2048, so 16 bits hold it.
    std::vector<quint16> lcs(size_t((n + 1) * (m + 1)), 0);
    const auto at = [m](qsizetype i, qsizetype j) { return size_t(i * (m + 1) + j); };
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            lcs[at(i, j)] = na[size_t(i)] == nb[size_t(j)] ? quint16(lcs[at(i + 1, j + 1)] + 1)
                                                            : std::max(lcs[at(i + 1, j)], lcs[at(i, j + 1)]);
        }
    }
    qsizetype i = 0;
    qsizetype j = 0;
    qsizetype hunkI = 0;
    qsizetype hunkJ = 0;
    const auto closeHunk = [&] {
        if (hunkI != i || hunkJ != j)
            hunks.append({aBegin + hunkI, aBegin + i, bBegin + hunkJ, bBegin + j});
    };
    while (i < n && j < m) {
        if (na[size_t(i)] == nb[size_t(j)]) {
            closeHunk();
            ++i;
            ++j;
            hunkI = i;
            hunkJ = j;
        } else if (lcs[at(i + 1, j)] >= lcs[at(i, j + 1)]) {
            ++i;
        } else {
            ++j;
        }
    }
    i = n;
    j = m;
    closeHunk();
}

bool sameChange(const TEditHunk &o, const QList<QByteArray> &ours, const TEditHunk &t,
                const QList<QByteArray> &theirs)
{
    if (o.baseBegin != t.baseBegin || o.baseEnd != t.baseEnd
        || o.changedEnd - o.changedBegin != t.changedEnd - t.changedBegin)
        return false;
    for (qsizetype k = 0; k < o.changedEnd - o.changedBegin; ++k) {
        if (ours.at(o.changedBegin + k) != theirs.at(t.changedBegin + k))
            return false;
    }
    return true;
}

bool bothInsertAt(const TEditHunk &o, const TEditHunk &t)
{
    return o.baseBegin == o.baseEnd && t.baseBegin == t.baseEnd && o.baseBegin == t.baseBegin;
}

// Whether two hunks of different sides change the same elements of the
// base, or one inserts inside what the other changes.
bool clash(const TEditHunk &o, const TEditHunk &t)
{
    const bool oInserts = o.baseBegin == o.baseEnd;
    const bool tInserts = t.baseBegin == t.baseEnd;
    if (oInserts && tInserts)
        return false;
    if (oInserts)
        return t.baseBegin < o.baseBegin && o.baseBegin < t.baseEnd;
    if (tInserts)
        return o.baseBegin < t.baseBegin && t.baseBegin < o.baseEnd;
    return o.baseBegin < t.baseEnd && t.baseBegin < o.baseEnd;
}

// Which of two hunks that do not clash comes first: the one further up
// the base, or at the same place the insertion.
bool comesFirst(const TEditHunk &a, const TEditHunk &b)
{
    if (a.baseBegin != b.baseBegin)
        return a.baseBegin < b.baseBegin;
    return a.baseBegin == a.baseEnd;
}

} // namespace

QList<TEditHunk> diffSequences(const QList<QByteArray> &base, const QList<QByteArray> &changed)
{
    qsizetype head = 0;
    const qsizetype common = std::min(base.size(), changed.size());
    while (head < common && base.at(head) == changed.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < common - head && base.at(base.size() - 1 - tail) == changed.at(changed.size() - 1 - tail))
        ++tail;
    QList<TEditHunk> hunks;
    diffMiddle(base, head, base.size() - tail, changed, head, changed.size() - tail, hunks);
    return hunks;
}

std::optional<QList<TMergedItem>> mergeThreeWay(const QList<QByteArray> &base, const QList<QByteArray> &ours,
                                                const QList<QByteArray> &theirs)
{
    const QList<TEditHunk> mine = diffSequences(base, ours);
    const QList<TEditHunk> other = diffSequences(base, theirs);
    QList<TMergedItem> merged;
    qsizetype done = 0; // base elements up to here are merged
    const auto take = [&](const TEditHunk &hunk, TMergedItem::Side side) {
        for (qsizetype k = done; k < hunk.baseBegin; ++k)
            merged.append({TMergedItem::Base, k});
        for (qsizetype k = hunk.changedBegin; k < hunk.changedEnd; ++k)
            merged.append({side, k});
        done = hunk.baseEnd;
    };
    qsizetype o = 0;
    qsizetype t = 0;
    while (o < mine.size() || t < other.size()) {
        if (o < mine.size() && t < other.size()) {
            const TEditHunk &a = mine.at(o);
            const TEditHunk &b = other.at(t);
            if (clash(a, b) || (bothInsertAt(a, b) && sameChange(a, ours, b, theirs))) {
                if (!sameChange(a, ours, b, theirs))
                    return std::nullopt;
                take(a, TMergedItem::Ours);
                ++o;
                ++t;
            } else if (comesFirst(a, b)) {
                take(a, TMergedItem::Ours);
                ++o;
            } else {
                take(b, TMergedItem::Theirs);
                ++t;
            }
        } else if (o < mine.size()) {
            take(mine.at(o++), TMergedItem::Ours);
        } else {
            take(other.at(t++), TMergedItem::Theirs);
        }
    }
    for (qsizetype k = done; k < base.size(); ++k)
        merged.append({TMergedItem::Base, k});
    return merged;
}

} // namespace vantorel
