#include "window/draglistbox.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace vantorel {

namespace {

// Drags carry no data of their own: the target asks the source box.
const QString RowMimeType = QStringLiteral("application/x-vantorel-row");

} // namespace

TDragListBox::TDragListBox(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(false); // our own drags, not the view's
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
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TDragListBox::dragEnterEvent(QDragEnterEvent *event)
{
    acceptOrRefuse(event);
    if (event->isAccepted())
        setState(DraggingState);
}

void TDragListBox::dragMoveEvent(QDragMoveEvent *event)
{
    acceptOrRefuse(event);
    // Scroll a long list when the pointer nears its top or bottom edge.
    const int y = event->position().toPoint().y();
    const int margin = autoScrollMargin();
    if (y < margin || y > viewport()->height() - margin)
        startAutoScroll();
}

void TDragListBox::dropEvent(QDropEvent *event)
{
    stopAutoScroll();
    setState(NoState);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    emit dragDrop(event->source(), event->position().toPoint());
}

} // namespace vantorel
