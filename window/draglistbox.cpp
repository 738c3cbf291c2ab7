#include "window/draglistbox.h"

#include "window/widestrowdelegate.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>

namespace vantorel {

namespace {

// Drags carry no data of their own: the target asks the source box.
const QString RowMimeType = QStringLiteral("application/x-vantorel-row");

// How often the list scrolls while a drag rests near its edge.
constexpr int AutoScrollIntervalMs = 50;

} // namespace

TDragListBox::TDragListBox(QWidget *parent)
    : QListWidget(parent)
{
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

int TDragListBox::dropRow(const QPoint &pos) const
{
    const QListWidgetItem *under = itemAt(pos);
    return under ? row(under) + 1 : count();
}

void TDragListBox::mousePressEvent(QMouseEvent *event)
{
    m_pending = false;
    // The press first moves the focus to the pressed row, so handlers see
    // the pressed row as the current one.
    QListWidget::mousePressEvent(event);
    m_pressPos = event->position().toPoint();
    emit mouseDown(event->button(), event->modifiers(), m_pressPos);
}

void TDragListBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pending) {
        QListWidget::mouseMoveEvent(event);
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
    QListWidget::mouseReleaseEvent(event);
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
    if (const QListWidgetItem *dragged = currentItem()) {
        const QRect rect = visualItemRect(dragged).intersected(viewport()->rect());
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
    QListWidget::keyPressEvent(event);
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
    QListWidget::dragLeaveEvent(event);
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
        QListWidget::timerEvent(event);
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
    QListWidget::paintEvent(event);
    if (!m_hovering)
        return;
    const int row = dropRow(m_hoverPos);
    const int y = row == 0 ? 0 : visualItemRect(item(row - 1)).bottom();
    QStyleOption option;
    option.initFrom(this);
    option.rect = QRect(0, y, viewport()->width(), 0);
    QPainter painter(viewport());
    style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, this);
}

} // namespace vantorel
