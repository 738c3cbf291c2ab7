#include "window/form/findbar.h"

#include "levels/levelsearch.h"
#include "window/rows/draglistbox.h"
#include "window/rows/rowlistmodel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace vantorel {

TFindBar::TFindBar(TDragListBox *list)
    : QFrame(list)
    , m_list(list)
    , m_edit(new QLineEdit(this))
    , m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("findBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_edit->setObjectName(QStringLiteral("findEdit"));
    m_edit->setPlaceholderText(QStringLiteral("Find"));
    m_edit->setAccessibleName(QStringLiteral("Find in the level list"));
    m_edit->setClearButtonEnabled(true);
    m_status->setObjectName(QStringLiteral("findStatus"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_status);
    connect(m_edit, &QLineEdit::textEdited, this, [this] { find(std::max(m_list->currentRow(), 0), true); });
    m_edit->installEventFilter(this);
    m_list->installEventFilter(this);
    hide();
}

void TFindBar::open()
{
    place();
    show();
    raise();
    m_edit->selectAll();
    m_edit->setFocus(Qt::ShortcutFocusReason);
}

void TFindBar::close()
{
    hide();
    m_list->setFocus(Qt::OtherFocusReason);
}

void TFindBar::findNext()
{
    if (m_edit->text().isEmpty())
        open();
    else
        find(m_list->currentRow() + 1, true);
}

void TFindBar::findPrevious()
{
    if (m_edit->text().isEmpty())
        open();
    else
        find(m_list->currentRow() - 1, false);
}

void TFindBar::find(int start, bool forward)
{
    const QString text = m_edit->text();
    const int row = findLevelRow(m_list->rows()->allTexts(), text, start, forward);
    m_status->setText(row < 0 && !text.isEmpty() ? QStringLiteral("Not found") : QString());
    if (row < 0)
        return;
    m_list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    m_list->scrollToRow(row);
}

// Across the foot of the list's viewport.
void TFindBar::place()
{
    const QRect area = m_list->viewport()->geometry();
    const int height = sizeHint().height();
    setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
}

bool TFindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list) {
        if (event->type() == QEvent::Resize && isVisible())
            place();
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                findPrevious();
            else
                findNext();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace vantorel
