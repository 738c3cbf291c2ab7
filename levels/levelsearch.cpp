#include "levels/levelsearch.h"

namespace vantorel {

bool LevelRowHolds(QStringView row, QStringView text)
{
    if (text.isEmpty())
        return false;
    // Searched apart, so that no match runs from the name into the title.
    const qsizetype split = row.indexOf(u" <");
    if (split < 0 || !row.endsWith(u'>'))
        return row.contains(text, Qt::CaseInsensitive);
    return row.first(split).contains(text, Qt::CaseInsensitive)
        || row.sliced(split + 2).chopped(1).contains(text, Qt::CaseInsensitive);
}

int FindLevelRow(const TPackedTexts &rows, QStringView text, int start, bool forward)
{
    const int count = int(rows.size());
    if (count == 0 || text.isEmpty())
        return -1;
    start = ((start % count) + count) % count;
    const int step = forward ? 1 : count - 1;
    for (int n = 0, row = start; n < count; ++n, row = (row + step) % count) {
        if (LevelRowHolds(rows.at(row), text))
            return row;
    }
    return -1;
}

} // namespace vantorel
