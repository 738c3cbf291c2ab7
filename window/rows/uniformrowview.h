#pragma once

#include <QListView>
#include <QPersistentModelIndex>

#include <limits>
#include <utility>

namespace vantorel {

// A list view whose rows all have one size: the size hint its delegate
// gives for one row. Qt's list view places every row on its own after each
// change of the rows, and reads every row again to scroll to one; here a
// row's place is its number times the row height, so no change or scroll
// visits the rows. What the user sees and does is Qt's list view in list
// mode, top to bottom, scrolled a row at a time: the same places, keys,
// clicks, selections and scroll bars. Measured before it (bench:
// DeleteEveryOther, DragWithin, SwitchGameMode), Qt's view took 7.5 s to
// delete every other row of 10,000, 2.4 s for one drag in 100,000 rows and
// 6-7 s to show 100,000; with it each is within a few times its disk work.
//
// Every row is taken to be enabled and shown (no hidden rows).
class TUniformRowView : public QListView
{
    Q_OBJECT

public:
    explicit TUniformRowView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void doItemsLayout() override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    void settleLayout() const;
    QSize rowSize() const;
    int rowCount() const;
    QModelIndex rowIndex(int row) const;
    // A row of this view's model, column and root.
    bool isRow(const QModelIndex &index) const;
    // The rows whose boxes meet the content rows y0..y1 (pixels), as
    // first..last; first > last when none.
    std::pair<int, int> rowsAt(int y0, int y1) const;
    int rowsPerPage() const;
    void forgetRowSize();
    // Rows from `row` down show other rows or moved; those above stay.
    void rowsChangedFrom(int row);
    void followRows(QAbstractItemModel *model);

    // Invalid until asked for after a change.
    mutable QSize m_rowSize;
    // What the next layout draws again: the rows from this one down (all
    // of them when 0; all when no change of the rows is known), and the
    // row size the rows on screen were drawn at.
    static constexpr int NoRowsChanged = std::numeric_limits<int>::max();
    int m_changedFrom = NoRowsChanged;
    QSize m_laidOutRowSize;
    // Set between our own model's news of rearranged rows and its
    // layoutChanged, which then needs no full repaint.
    bool m_rearranged = false;
    // Holds the connections to the model's signals.
    QObject *m_modelWatch = nullptr;
    QPersistentModelIndex m_hover;
};

} // namespace vantorel
