#include "levels/levelsearch.h"

#include <QStringMatcher>

namespace vantorel {

namespace {

// One matcher for every row: its skip table is made once a search.
bool holds(QStringView row, const QStringMatcher &matcher)
{
    // Searched apart, so that no match runs from the name into the title.
    const qsizetype split = row.indexOf(u" <");
    if (split < 0 || !row.endsWith(u'>'))
        return matcher.indexIn(row) >= 0;
    return matcher.indexIn(row.first(split)) >= 0 || matcher.indexIn(row.sliced(split + 2).chopped(1)) >= 0;
}

} // namespace

bool levelRowHolds(QStringView row, QStringView text)
{
    return !text.isEmpty() && holds(row, QStringMatcher(text, Qt::CaseInsensitive));
}

int findLevelRow(const TPackedTexts &rows, QStringView text, int start, bool forward)
{
    const int count = int(rows.size());
    if (count == 0 || text.isEmpty())
        return -1;
    start = ((start % count) + count) % count;
    const int step = forward ? 1 : count - 1;
    const QStringMatcher matcher(text, Qt::CaseInsensitive);
    for (int n = 0, row = start; n < count; ++n, row = (row + step) % count) {
        if (holds(rows.at(row), matcher))
            return row;
    }
    return -1;
}

} // namespace vantorel
