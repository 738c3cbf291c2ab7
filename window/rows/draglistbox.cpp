#include "window/rows/draglistbox.h"

#include "window/rows/rowlistmodel.h"
#include "window/rows/selectedrows.h"
#include "window/rows/widestrowdelegate.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>

#include <algorithm>

namespace vantorel {

namespace {

// Drags carry no data of their own: the target asks the source box.
const QString RowMimeType = QStringLiteral("application/x-vantorel-row");

// How often the list scrolls while a drag rests near its edge.
constexpr int AutoScrollIntervalMs = 50;

} // namespace

TDragListBox::TDragListBox(QWidget *parent)
    : TUniformRowView(parent)
    , m_rows(new TRowListModel(this))
{
    setModel(m_rows);
    m_selected = new TSelectedRows(selectionModel());
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(false); // our own drags, not the view's
    // Rows of one height and of the widest row's width: no row is measured
    // on each change, and none is cut off.
    new TWidestRowDelegate(this);
}

void TDragListBox::beginDrag()
{
    m_pending = true;
}

void TDragListBox::setDropTarget(bool enabled)
{
    setAcceptDrops(enabled);
    viewport()->setAcceptDrops(enabled);
}

int TDragListBox::count() const
{
    return m_rows->rowCount();
}

int TDragListBox::currentRow() const
{
    return currentIndex().row();
}

void TDragListBox::setCurrentRow(int row, QItemSelectionModel::SelectionFlags command)
{
    selectionModel()->setCurrentIndex(m_rows->index(row), command);
}

QString TDragListBox::rowText(int row) const
{
    return m_rows->text(row);
}

bool TDragListBox::isRowSelected(int row) const
{
    return selectionModel()->isSelected(m_rows->index(row));
}

QList<int> TDragListBox::selectedRowNumbers() const
{
    return m_selected->rows();
}

QRect TDragListBox::rowRect(int row) const
{
    return visualRect(m_rows->index(row));
}

void TDragListBox::scrollToRow(int row, ScrollHint hint)
{
    scrollTo(m_rows->index(row), hint);
}

void TDragListBox::selectRows(const QList<int> &selected)
{
    QItemSelection selection;
    for (qsizetype i = 0; i < selected.size(); ++i) {
        const qsizetype first = i;
        while (i + 1 < selected.size() && selected.at(i + 1) == selected.at(i) + 1)
            ++i;
        selection.select(m_rows->index(selected.at(first)), m_rows->index(selected.at(i)));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TDragListBox::clear()
{
    m_rows->clear();
}

void TDragListBox::insertRow(int row, const TRow &text)
{
    m_rows->insertRows(row, {text});
}

void TDragListBox::removeSelectedRows()
{
    const QList<int> selected = selectedRowNumbers();
    if (selected.isEmpty())
        return;
    const int current = currentRow();
    const bool focusRemoved = std::binary_search(selected.cbegin(), selected.cend(), current);
    const int rows = count();
    std::vector<int> kept;
    kept.reserve(size_t(rows - selected.size()));
    int focus = -1; // where the focus row goes
    qsizetype next = 0; // the next selected row
    for (int row = 0; row < rows; ++row) {
        if (next < selected.size() && selected.at(next) == row) {
            ++next;
            continue;
        }
        if (row <= current || focus < 0)
            focus = int(kept.size());
        kept.push_back(row);
    }
    // Every selected row goes, and the focus is set anew below: the
    // selection is dropped without telling the view of each row (a
    // selection of every other row of a long list costs it dearly). The
    // view draws again the rows from the first removed one down, which
    // covers every row that showed as selected. The change of the rows
    // below makes m_selected read the selection again.
    selectionModel()->reset();
    // One run of rows is taken out in place; scattered rows are closed up.
    const int first = selected.first();
    if (selected.last() - first + 1 == selected.size())
        m_rows->removeRows(first, int(selected.size()));
    else
        m_rows->rearrange(kept);
    if (current < 0 || focus < 0)
        return;
    // A focus row that only moved up keeps the view where it is; one that
    // went to another row is scrolled into view, as Qt does.
    const bool autoScroll = hasAutoScroll();
    setAutoScroll(focusRemoved && autoScroll);
    setCurrentRow(focus, QItemSelectionModel::NoUpdate);
    setAutoScroll(autoScroll);
}

int TDragListBox::dropRow(const QPoint &pos) const
{
    const QModelIndex under = indexAt(pos);
    return under.isValid() ? under.row() + 1 : count();
}

void TDragListBox::mousePressEvent(QMouseEvent *event)
{
    m_pending = false;
    // The press first moves the focus to the pressed row, so handlers see
    // the pressed row as the current one.
    TUniformRowView::mousePressEvent(event);
    m_pressPos = event->position().toPoint();
    emit mouseDown(event->button(), event->modifiers(), m_pressPos);
}

void TDragListBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pending) {
        TUniformRowView::mouseMoveEvent(event);
        return;
    }
    const QPoint moved = event->position().toPoint() - m_pressPos;
    if ((event->buttons() & Qt::LeftButton)
        && (qAbs(moved.x()) >= DragThreshold || qAbs(moved.y()) >= DragThreshold)) {
        m_pending = false;
        runDrag();
    }
}

void TDragListBox::mouseReleaseEvent(QMouseEvent *event)
{
    TUniformRowView::mouseReleaseEvent(event);
    if (m_pending) { // released before the drag showed: it ends unplaced
        m_pending = false;
        emit endDrag(nullptr);
    }
}

void TDragListBox::runDrag()
{
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setData(RowMimeType, QByteArray());
    drag->setMimeData(mime);
    // The pressed row travels under the pointer.
    if (currentIndex().isValid()) {
        const QRect rect = visualRect(currentIndex()).intersected(viewport()->rect());
        if (!rect.isEmpty()) {
            drag->setPixmap(viewport()->grab(rect));
            drag->setHotSpot(m_pressPos - rect.topLeft());
        }
    }
    const Qt::DropAction action = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    // The drop lands on a box's viewport; report the box itself.
    QObject *target = action == Qt::IgnoreAction ? nullptr : drag->target();
    while (target && !qobject_cast<TDragListBox *>(target))
        target = target->parent();
    drag->deleteLater();
    emit endDrag(target);
}

void TDragListBox::keyPressEvent(QKeyEvent *event)
{
    emit keyDown(event->key(), event->modifiers());
    TUniformRowView::keyPressEvent(event);
}

void TDragListBox::acceptOrRefuse(QDropEvent *event)
{
    bool accept = false;
    if (event->mimeData()->hasFormat(RowMimeType))
        emit dragOver(event->source(), event->position().toPoint(), &accept);
    if (accept) {
        // A row from another box is copied; one of our own moves.
        event->setDropAction(event->source() == this ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TDragListBox::dragEnterEvent(QDragEnterEvent *event)
{
    acceptOrRefuse(event);
    if (event->isAccepted()) {
        setState(DraggingState);
        hoverAt(event->position().toPoint());
    }
}

void TDragListBox::dragMoveEvent(QDragMoveEvent *event)
{
    acceptOrRefuse(event);
    if (event->isAccepted())
        hoverAt(event->position().toPoint());
    else
        endHover();
}

void TDragListBox::dragLeaveEvent(QDragLeaveEvent *event)
{
    endHover();
    TUniformRowView::dragLeaveEvent(event);
}

void TDragListBox::dropEvent(QDropEvent *event)
{
    endHover();
    setState(NoState);
    event->setDropAction(event->source() == this ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    emit dragDrop(event->source(), event->position().toPoint());
}

// Qt's own automatic scrolling of item views follows state that only the
// view's own drag handling keeps, so the box scrolls by itself, following
// the drag's pointer.
void TDragListBox::hoverAt(const QPoint &pos)
{
    m_hovering = true;
    m_hoverPos = pos;
    if (edgeDirection() != 0 && !m_scrollTimer.isActive()) {
        m_scrollSpeed = 0;
        m_scrollTimer.start(AutoScrollIntervalMs, this);
    }
    viewport()->update();
}

void TDragListBox::endHover()
{
    m_scrollTimer.stop();
    if (m_hovering) {
        m_hovering = false;
        viewport()->update();
    }
}

// -1 near the top edge, 1 near the bottom edge, else 0.
int TDragListBox::edgeDirection() const
{
    const int margin = autoScrollMargin();
    if (m_hoverPos.y() < margin)
        return -1;
    if (m_hoverPos.y() >= viewport()->height() - margin)
        return 1;
    return 0;
}

void TDragListBox::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_scrollTimer.timerId()) {
        TUniformRowView::timerEvent(event);
        return;
    }
    QScrollBar *bar = verticalScrollBar();
    const int before = bar->value();
    // Speeds up while the pointer rests, up to a page a step.
    m_scrollSpeed = qMin(m_scrollSpeed + 1, qMax(1, bar->pageStep()));
    bar->setValue(before + edgeDirection() * m_scrollSpeed * bar->singleStep());
    if (bar->value() == before)
        m_scrollTimer.stop();
    viewport()->update();
}

// While a drag hovers, a line shows where its row would land.
void TDragListBox::paintEvent(QPaintEvent *event)
{
    TUniformRowView::paintEvent(event);
    if (!m_hovering)
        return;
    const int row = dropRow(m_hoverPos);
    const int y = row == 0 ? 0 : rowRect(row - 1).bottom();
    QStyleOption option;
    option.initFrom(this);
    option.rect = QRect(0, y, viewport()->width(), 0);
    QPainter painter(viewport());
    style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, this);
}

} // namespace vantorel
