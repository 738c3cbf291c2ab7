#pragma once

#include "window/rows/uniformrowview.h"

#include <QBasicTimer>
#include <QItemSelectionModel>

namespace vantorel {

class TRowListModel;
class TSelectedRows;
struct TRow;

// A multi-selection list box with the drag and drop of the editor's two
// lists: a drag is started by its owner on a mouse press (beginDrag), shows
// once the pointer moves 5 pixels, and the box reports every step as a
// signal: where a drop may land, the drop itself, and the end of its own
// drags with the box that took the drop (none when refused or never shown).
// Its rows are a TRowListModel of its own.
class TDragListBox : public TUniformRowView
{
    Q_OBJECT

public:
    static constexpr int DragThreshold = 5;

    explicit TDragListBox(QWidget *parent = nullptr);

    TRowListModel *rows() const { return m_rows; }
    int count() const;
    // -1 when no row has the focus.
    int currentRow() const;
    void setCurrentRow(int row, QItemSelectionModel::SelectionFlags command);
    QString rowText(int row) const;
    bool isRowSelected(int row) const;
    // The selected rows in ascending order.
    QList<int> selectedRowNumbers() const;
    // Where row `row` shows, in viewport coordinates.
    QRect rowRect(int row) const;
    void scrollToRow(int row, ScrollHint hint = EnsureVisible);
    // Selects exactly the rows `selected` (ascending), in one change.
    void selectRows(const QList<int> &selected);
    void clear();
    void insertRow(int row, const TRow &text);
    // Removes the selected rows in one pass. The focus moves on as if the
    // rows had been taken out one by one from the top: from a removed row
    // to the nearest row kept above it, or, when there is none, to the
    // first row kept below it.
    void removeSelectedRows();

    // Makes the current press the start of a pending drag.
    void beginDrag();
    // Lets other boxes' drags (and its own) land here.
    void setDropTarget(bool enabled);
    // Where a drop at `pos` (viewport coordinates) lands: just after the
    // row under the pointer, or last when no row is there. The box shows
    // this place while a drag hovers over it.
    int dropRow(const QPoint &pos) const;

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos);
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void dragOver(QObject *source, const QPoint &pos, bool *accept);
    void dragDrop(QObject *source, const QPoint &pos);
    void endDrag(QObject *target);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void acceptOrRefuse(QDropEvent *event);
    void runDrag();
    void hoverAt(const QPoint &pos);
    void endHover();
    int edgeDirection() const;

    TRowListModel *m_rows;
    // The selected rows, followed beside Qt's selection; owned by it.
    TSelectedRows *m_selected;
    bool m_pending = false;
    QPoint m_pressPos;
    // While an accepted drag hovers: the pointer in the viewport, and the
    // timer that scrolls the list while the pointer rests near its edge.
    bool m_hovering = false;
    QPoint m_hoverPos;
    QBasicTimer m_scrollTimer;
    int m_scrollSpeed = 0;
};

} // namespace vantorel
