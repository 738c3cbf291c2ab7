#include "window/rows/uniformrowview.h"

#include "window/rows/rowchanges.h"
#include "window/rows/rowlistmodel.h"
#include "window/rows/steadyscrollbar.h"

#include <QAccessible>
#include <QAbstractItemDelegate>
#include <QHoverEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>

namespace vantorel {

TUniformRowView::TUniformRowView(QWidget *parent)
    : QListView(parent)
{
    setUniformItemSizes(true);
    // The item view follows its scroll bars through these; a new bar has
    // to be joined to them again.
    setVerticalScrollBar(new TSteadyScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new TSteadyScrollBar(Qt::Horizontal));
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &TUniformRowView::verticalScrollbarAction);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TUniformRowView::verticalScrollbarValueChanged);
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, &TUniformRowView::horizontalScrollbarAction);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &TUniformRowView::horizontalScrollbarValueChanged);
}

void TUniformRowView::setModel(QAbstractItemModel *model)
{
    delete m_modelWatch;
    m_modelWatch = nullptr;
    QListView::setModel(model);
    if (!model)
        return;
    m_modelWatch = new QObject(this);
    followRows(model);
}

// A change of the rows can change the widest row, and with it the size of
// every row: asked for again when next needed. An edit of a long list
// changes the rows from one row down, often below what the view shows:
// only those rows are drawn again at the next layout.
void TUniformRowView::followRows(QAbstractItemModel *model)
{
    const auto changed = [this](int first) {
        forgetRowSize();
        rowsChangedFrom(first);
    };
    followRowChanges(model, m_modelWatch,
                     {[changed](int first, int) { changed(first); }, [changed](int first, int) { changed(first); },
                      changed, [changed] { changed(0); },
                      [this] {
                          forgetRowSize();
                          if (!std::exchange(m_rearranged, false))
                              rowsChangedFrom(0);
                      }});
    // Qt's item view draws changed rows again itself, unless a layout is
    // pending (a change of rows just before, which may tell of rows
    // elsewhere it changed): that layout then draws them.
    connect(model, &QAbstractItemModel::dataChanged, m_modelWatch,
            [this](const QModelIndex &top, const QModelIndex &, const QList<int> &roles) {
                // Only a new text can change a row's size.
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                    forgetRowSize();
                rowsChangedFrom(top.row());
            });
    if (auto *rows = qobject_cast<TRowListModel *>(model)) {
        connect(rows, &TRowListModel::rowsRearranged, m_modelWatch, [this](const std::vector<int> &from) {
            const auto moved = std::ranges::find_if(from, [row = 0](int was) mutable { return was != row++; });
            rowsChangedFrom(int(moved - from.begin()));
            m_rearranged = true;
        });
    }
}

void TUniformRowView::rowsChangedFrom(int row)
{
    m_changedFrom = std::min(m_changedFrom, row);
}

void TUniformRowView::forgetRowSize()
{
    m_rowSize = QSize();
}

int TUniformRowView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QModelIndex TUniformRowView::rowIndex(int row) const
{
    return model()->index(row, modelColumn(), rootIndex());
}

bool TUniformRowView::isRow(const QModelIndex &index) const
{
    return index.isValid() && index.model() == model() && index.parent() == rootIndex()
        && index.column() == modelColumn() && index.row() < rowCount();
}

// Every row has the size the delegate gives the last one, as in Qt's list
// view with uniform item sizes.
QSize TUniformRowView::rowSize() const
{
    if (m_rowSize.isValid())
        return m_rowSize;
    const int rows = rowCount();
    if (rows == 0)
        return QSize(0, 0);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex last = rowIndex(rows - 1);
    const QAbstractItemDelegate *delegate = itemDelegateForIndex(last);
    m_rowSize = delegate ? delegate->sizeHint(option, last) : QSize(0, 0);
    return m_rowSize;
}

// A layout still waiting for the event loop sets the scroll bars for the
// rows as they are now: done first, as Qt's list view does, by whatever
// asks where rows are.
void TUniformRowView::settleLayout() const
{
    const_cast<TUniformRowView *>(this)->executeDelayedItemsLayout();
}

QRect TUniformRowView::visualRect(const QModelIndex &index) const
{
    settleLayout();
    if (!isRow(index))
        return QRect();
    const QSize size = rowSize();
    // Rows are as wide as the view, or as the widest row when it is wider.
    return QRect(-horizontalOffset(), index.row() * size.height() - verticalOffset(),
                 std::max(size.width(), viewport()->width()), size.height());
}

std::pair<int, int> TUniformRowView::rowsAt(int y0, int y1) const
{
    const int rows = rowCount();
    const int height = rowSize().height();
    if (rows == 0 || height <= 0 || y1 < 0)
        return {0, -1};
    // From the row that holds y0 (the last row when below it) to the last
    // row that starts at or above y1.
    const int first = std::clamp(y0 / height, 0, rows - 1);
    const int last = std::min(rows - 1, y1 / height);
    return {first, last};
}

QModelIndex TUniformRowView::indexAt(const QPoint &point) const
{
    settleLayout();
    const auto [first, last] = rowsAt(point.y() + verticalOffset(), point.y() + verticalOffset());
    if (first > last)
        return QModelIndex();
    const QModelIndex index = rowIndex(last);
    return visualRect(index).contains(point) ? index : QModelIndex();
}

int TUniformRowView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

// The vertical scroll bar counts rows.
int TUniformRowView::verticalOffset() const
{
    return verticalScrollBar()->value() * rowSize().height();
}

void TUniformRowView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    if (hint == EnsureVisible) {
        if (rect.top() < area.top())
            hint = PositionAtTop;
        else if (rect.bottom() > area.bottom())
            hint = PositionAtBottom;
        else
            return;
    }
    // How many rows, down to this one, fit in the view.
    const int row = index.row();
    const int fit = std::max(1, std::min(row + 1, area.height() / std::max(1, rect.height())));
    int top = row;
    if (hint == PositionAtBottom)
        top = row - fit + 1;
    else if (hint == PositionAtCenter)
        top = row - fit / 2;
    verticalScrollBar()->setValue(top);
}

// Page Up and Page Down move as far as one view of whole rows reaches,
// counting the current row: to the farthest row whose box still fits in one
// view with the current row's, as Qt's list view finds it pixel by pixel.
int TUniformRowView::rowsPerPage() const
{
    return viewport()->height() / std::max(1, rowSize().height());
}

QModelIndex TUniformRowView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    settleLayout();
    const int rows = rowCount();
    const QModelIndex current = currentIndex();
    if (!isRow(current))
        return rows > 0 ? rowIndex(0) : QModelIndex();
    const int row = current.row();
    const bool pageFits = rowSize().height() < viewport()->height();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        return row > 0 ? rowIndex(row - 1) : current;
    case MoveDown:
    case MoveNext:
        return row + 1 < rows ? rowIndex(row + 1) : current;
    case MovePageUp:
        return pageFits ? rowIndex(std::max(0, row + 1 - rowsPerPage())) : moveCursor(MoveUp, modifiers);
    case MovePageDown:
        return pageFits ? rowIndex(std::min(rows - 1, row + rowsPerPage() - 1)) : moveCursor(MoveDown, modifiers);
    case MoveHome:
        return rowIndex(0);
    case MoveEnd:
        return rowIndex(rows - 1);
    case MoveLeft:
    case MoveRight:
        break; // one column
    }
    return current;
}

void TUniformRowView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    const int dy = verticalOffset();
    int first = 0;
    int last = -1;
    if ((rect.width() == 1 && rect.height() == 1) || state() != DragSelectingState) {
        // A press selects the row under it; keys and clicks with Shift
        // select from the row at one corner to the row at the other.
        const auto [top, topLast] = rowsAt(rect.top() + dy, rect.top() + dy);
        const auto [bottom, bottomLast] = rowsAt(rect.bottom() + dy, rect.bottom() + dy);
        if (top <= topLast && bottom <= bottomLast) {
            first = std::min(topLast, bottomLast);
            last = std::max(topLast, bottomLast);
        }
    } else { // dragged out, either way: the rows the rectangle meets
        const QRect area = rect.normalized();
        std::tie(first, last) = rowsAt(area.top() + dy, area.bottom() + dy);
    }
    QItemSelection selection;
    if (first <= last)
        selection.select(rowIndex(first), rowIndex(last));
    selectionModel()->select(selection, command);
}

// Qt's list view would place every row here; the rows need no places.
// Qt's item view would then draw every row again.
void TUniformRowView::doItemsLayout()
{
    forgetRowSize();
    updateGeometries();
    const int from = std::exchange(m_changedFrom, NoRowsChanged);
    const QSize size = rowSize();
    // Rows of a new size are all drawn anew; so is everything after a
    // layout for another cause than a change of rows.
    if (size != std::exchange(m_laidOutRowSize, size) || from == NoRowsChanged) {
        viewport()->update();
        return;
    }
    // The scroll bars are set for the new rows, so the changed rows' place
    // is where they show now; the rows above moved only with a scroll,
    // which carries their pixels.
    const int top = std::max(0, from * size.height() - verticalOffset());
    if (top < viewport()->height())
        viewport()->update(QRect(0, top, viewport()->width(), viewport()->height() - top));
}

void TUniformRowView::updateGeometries()
{
    QScrollBar *across = horizontalScrollBar();
    QScrollBar *down = verticalScrollBar();
    const int rows = rowCount();
    if (geometry().isEmpty() || rows <= 0 || model()->columnCount(rootIndex()) <= 0) {
        across->setRange(0, 0);
        down->setRange(0, 0);
    } else {
        const QSize size = rowSize();
        const QSize contents(size.width(), rows * size.height());
        across->setSingleStep(size.width());
        across->setPageStep(viewport()->width());
        // With both bars shown as needed, the horizontal one shows only
        // when the rows are wider than the view left beside the vertical
        // one; else the two bars could make room for each other for ever.
        const QSize room = maximumViewportSize();
        const bool downShows = contents.height() > room.height();
        const bool acrossWanted = contents.width() > room.width() - (downShows ? down->width() : 0);
        const bool bothAsNeeded = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded
            && horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
        across->setRange(0, bothAsNeeded && !acrossWanted ? 0 : contents.width() - viewport()->width());
        // A page is as many whole rows as the view shows; with every row
        // in view, one more than there are, as in Qt's list view.
        const int page = contents.height() <= viewport()->height() || size.height() <= 0
            ? rows + 1
            : viewport()->height() / size.height();
        down->setSingleStep(1);
        down->setPageStep(page);
        down->setRange(0, std::max(0, rows - page));
    }
    QAbstractItemView::updateGeometries();
}

void TUniformRowView::scrollContentsBy(int dx, int dy)
{
    // Qt's list view stops its pending scroll to a clicked row here, when
    // the user scrolls first; it has no rows placed to scroll by itself.
    QListView::scrollContentsBy(0, 0);
    viewport()->scroll(dx, dy * rowSize().height());
}

void TUniformRowView::paintEvent(QPaintEvent *event)
{
    if (!itemDelegate())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    const QRect area = event->rect().translated(horizontalOffset(), verticalOffset());
    const auto [first, last] = rowsAt(area.top(), area.bottom());
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = rowIndex(row);
        option.rect = visualRect(index);
        option.state = state;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (enabled) {
            const bool rowEnabled = model()->flags(index) & Qt::ItemIsEnabled;
            option.state.setFlag(QStyle::State_Enabled, rowEnabled);
            option.palette.setCurrentColorGroup(rowEnabled ? QPalette::Normal : QPalette::Disabled);
        }
        if (focus && current == index) {
            option.state |= QStyle::State_HasFocus;
            if (this->state() == EditingState)
                option.state |= QStyle::State_Editing;
        }
        option.state.setFlag(QStyle::State_MouseOver, index == m_hover);
        option.features.setFlag(QStyleOptionViewItem::Alternate, alternatingRowColors() && row % 2 == 1);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

bool TUniformRowView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        m_hover = indexAt(static_cast<QHoverEvent *>(event)->position().toPoint());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        m_hover = QPersistentModelIndex();
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

void TUniformRowView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        forgetRowSize();
    QListView::changeEvent(event);
}

// Qt's list view tells assistive technology which row has the focus and
// which rows were selected by the rows' places in its layout; here a row's
// place in the list is its number.
void TUniformRowView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
    QAbstractItemView::currentChanged(current, previous);
}

void TUniformRowView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (QAccessible::isActive()) {
        const auto tell = [this](const QItemSelection &rows, QAccessible::Event type) {
            if (rows.isEmpty() || !rows.first().isValid())
                return;
            QAccessibleEvent event(this, type);
            event.setChild(rows.first().top());
            QAccessible::updateAccessibility(&event);
        };
        tell(selected, QAccessible::SelectionAdd);
        tell(deselected, QAccessible::SelectionRemove);
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}

} // namespace vantorel
