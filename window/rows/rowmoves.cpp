#include "window/rows/rowmoves.h"

#include "window/rows/draglistbox.h"
#include "window/rows/rowlistmodel.h"

#include <algorithm>
#include <numeric>

namespace vantorel {

namespace {

// The row the block starts at once moved.
int blockStart(int count, const QList<int> &selected, TRowMove move)
{
    const int size = int(selected.size());
    switch (move) {
    case TRowMove::Up:
        return std::max(0, selected.first() - 1);
    case TRowMove::Down:
        return std::min(count - 1, selected.last() + 1) - (size - 1);
    case TRowMove::ToTop:
        return 0;
    case TRowMove::ToBottom:
        break;
    }
    return count - size;
}

} // namespace

bool canMoveRows(int count, const QList<int> &selected, TRowMove move)
{
    if (selected.isEmpty())
        return false;
    // The block moves unless it already stands, closed up, where it would go.
    const int start = blockStart(count, selected, move);
    return selected.first() != start || selected.last() != start + selected.size() - 1;
}

bool moveSelectedRows(TDragListBox *list, TRowMove move)
{
    const QList<int> selected = list->selectedRowNumbers();
    const int count = list->count();
    if (!canMoveRows(count, selected, move))
        return false;
    const int start = blockStart(count, selected, move);
    const bool currentMoves = list->isRowSelected(list->currentRow());

    // The new order in one pass: the other rows close up, the block goes in
    // at `start`. The row with the focus follows its row.
    std::vector<int> from;
    from.reserve(size_t(count));
    qsizetype next = 0; // the next selected row
    for (int row = 0; row < count; ++row) {
        if (next < selected.size() && selected.at(next) == row) {
            ++next;
            continue;
        }
        if (int(from.size()) == start)
            from.insert(from.end(), selected.cbegin(), selected.cend());
        from.push_back(row);
    }
    if (int(from.size()) == start)
        from.insert(from.end(), selected.cbegin(), selected.cend());
    list->rows()->rearrange(from);

    const int first = start;
    const int last = start + int(selected.size()) - 1;
    if (!currentMoves)
        list->setCurrentRow(first, QItemSelectionModel::NoUpdate);
    QList<int> block(selected.size());
    std::iota(block.begin(), block.end(), first);
    list->selectRows(block);
    // As much of the block as fits, starting from its first row.
    const int focus = list->currentRow();
    list->scrollToRow(last);
    list->scrollToRow(first);
    if (focus != first)
        list->scrollToRow(focus);
    return true;
}

} // namespace vantorel
