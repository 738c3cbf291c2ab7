#pragma once

#include "window/rows/rowtextlayouts.h"

#include <QHash>
#include <QStyledItemDelegate>

#include <array>
#include <vector>

class QAbstractItemModel;
class QAbstractItemView;

namespace vantorel {

class TRowListModel;

// Draws the rows of a one-column list view as Qt does, but gives every row
// the width of the widest one. With uniform item sizes the view then lays
// out a list of any length from a single size hint, and its horizontal
// extent still holds the widest row whole, wherever that row sorts.
//
// Measuring a row's text means shaping it, which is slow; so each row gets
// a cheap estimate instead (the sum of its characters' advances, kept while
// rows come and go), and only the few rows with the largest estimates are
// measured. Kerning and shaping move a width by far less than the gap
// between the rows that can be widest and the rest. Qt's own delegate
// measures every row, which for 100,000 rows took seconds at each switch of
// game mode (bench: SwitchGameMode).
//
// A row's text is drawn from a layout kept from the row's last paint, in
// the same place and colours as Qt's item style draws it; only texts Qt
// would wrap, elide or draw beside an icon go to Qt's drawing.
class TWidestRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // How many rows are measured for the widest.
    static constexpr int MeasuredRows = 16;

    // Draws for `view`, follows its model's rows from now on, and sets the
    // view to uniform item sizes.
    explicit TWidestRowDelegate(QAbstractItemView *view);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    // Adds the mark of a duplicate row (RowDuplicateRole) to Qt's options.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void follow(QAbstractItemModel *model);
    void rowsInserted(int first, int last);
    void rowsRemoved(int first, int last);
    void textsChanged(int first, int last, const QList<int> &roles);
    void rowsRearranged(const std::vector<int> &from);
    void invalidate(bool allRows);
    void estimateAll() const;
    // A row's estimate in pixels, at most 65,535 (a row that wide is among
    // the widest in any list, and is measured).
    using TEstimate = quint16;
    TEstimate estimate(int row) const;
    int advance(char16_t c) const;
    int widestWidth(const QStyleOptionViewItem &option) const;
    const QTextLayout *plainTextLayout(const QStyleOptionViewItem &item, int width) const;

    QAbstractItemView *m_view;
    // The view's rows when they are our own model: their texts are read
    // directly.
    const TRowListModel *m_rows = nullptr;
    // One estimate per row of the model, in the model's order; rebuilt
    // when stale (after a reset or a change of font).
    mutable std::vector<TEstimate> m_estimates;
    mutable bool m_stale = true;
    // The measured width of the widest row; -1 until measured again.
    mutable int m_widest = -1;
    // Advances of the Latin-1 characters in the view's font, -1 until used.
    mutable std::array<int, 256> m_latin1;
    mutable QHash<char16_t, int> m_others;
    // The measured widths of the rows measured last, by their text.
    mutable QHash<QString, int> m_measured;
    mutable TRowTextLayouts m_layouts;
    // The row sized last, by its own text alone.
    struct THinted
    {
        QString text;
        QFont font;
        QSize size;
    };
    mutable THinted m_hinted;
};

} // namespace vantorel
