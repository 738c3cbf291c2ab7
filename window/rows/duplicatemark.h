#pragma once

#include <QBrush>

class QPainter;
class QPalette;
class QStyleOptionViewItem;

namespace vantorel {

// How a row whose level stands more than once is drawn: a background
// tinted amber from the palette's own base colour, so that the palette's
// text stays readable on it in light and dark schemes alike, and a bar
// along its left edge, which tells it apart without colour and stays in
// sight on a selected row.
QBrush duplicateRowBrush(const QPalette &palette);
void drawDuplicateBar(QPainter *painter, const QStyleOptionViewItem &option);

} // namespace vantorel
