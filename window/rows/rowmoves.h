#pragma once

#include <QList>

namespace vantorel {

class TDragListBox;

// Where the selected rows of a list go. They move together, in their order,
// as one block: one place above the first of them, one place below the last,
// to the top or to the bottom; the other rows close up around the block.
enum class TRowMove { Up, Down, ToTop, ToBottom };

// Whether moving the rows `selected` (ascending) of `count` rows would
// change their order.
bool canMoveRows(int count, const QList<int> &selected, TRowMove move);

// Moves the selected rows of `list`; they stay selected, the current row
// stays current, and the block is scrolled into view. Returns whether the
// order changed.
bool moveSelectedRows(TDragListBox *list, TRowMove move);

} // namespace vantorel
