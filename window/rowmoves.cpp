#include "window/rowmoves.h"

#include <QItemSelection>
#include <QListWidget>

#include <algorithm>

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

QList<int> SelectedRows(const QListWidget *list)
{
    QList<int> rows;
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    rows.reserve(selected.size());
    for (const QModelIndex &index : selected)
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool CanMoveRows(int count, const QList<int> &selected, TRowMove move)
{
    if (selected.isEmpty())
        return false;
    // The block moves unless it already stands, closed up, where it would go.
    const int start = blockStart(count, selected, move);
    return selected.first() != start || selected.last() != start + selected.size() - 1;
}

bool MoveSelectedRows(QListWidget *list, TRowMove move)
{
    const QList<int> selected = SelectedRows(list);
    if (!CanMoveRows(list->count(), selected, move))
        return false;
    const int start = blockStart(list->count(), selected, move);
    QListWidgetItem *current = list->currentItem();
    const bool currentMoves = current && current->isSelected();

    // Taken from the bottom up, so that the row numbers above stay valid;
    // the items themselves travel, and whoever holds one keeps it.
    QList<QListWidgetItem *> block;
    block.reserve(selected.size());
    for (auto row = selected.crbegin(); row != selected.crend(); ++row)
        block.prepend(list->takeItem(*row));
    for (int i = 0; i < block.size(); ++i)
        list->insertItem(start + i, block.at(i));

    QItemSelectionModel *selection = list->selectionModel();
    const QModelIndex first = list->model()->index(start, 0);
    const QModelIndex last = list->model()->index(start + int(block.size()) - 1, 0);
    QListWidgetItem *focus = currentMoves ? current : block.first();
    selection->setCurrentIndex(list->indexFromItem(focus), QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
    // As much of the block as fits, starting from its first row.
    list->scrollToItem(block.last());
    list->scrollToItem(block.first());
    if (focus != block.first())
        list->scrollToItem(focus);
    return true;
}

} // namespace vantorel
