/*
 * Opens a list's menu and keeps its keys in order, by filtering the events of the view and of its
 * viewport. Each way in, by key or by mouse, ends in popup(), which asks for fresh action states
 * before the menu shows. The actions sit both in the menu and on the view, so Qt can match their
 * shortcuts while the view has the focus. A shortcut that Qt did not take comes back as a plain
 * key press and is swallowed here.
 */
#include "window/rows/listmenu.h"

#include <QAbstractItemView>
#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

namespace vantorel {

TListMenu::TListMenu(QAbstractItemView *view)
    : QObject(view)
    , m_view(view)
    , m_menu(new QMenu(view))
{
    // Right clicks reach the viewport; keys and keyboard menus the list.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
}

TListMenu::~TListMenu() = default;

void TListMenu::addAction(QAction *action)
{
    action->setShortcutContext(Qt::WidgetShortcut);
    m_view->addAction(action);
    m_menu->addAction(action);
}

void TListMenu::prependActions(const QList<QAction *> &actions)
{
    // Null while the menu is empty: insertActions() then appends, and no separator is needed.
    QAction *first = m_menu->actions().value(0);
    // Their shortcuts stay where their owner put them.
    for (QAction *action : actions)
        action->setShortcutVisibleInContextMenu(true);
    m_menu->insertActions(first, actions);
    if (first)
        m_menu->insertSeparator(first);
}

bool TListMenu::isMenuKey(const QEvent *event) const
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    // The keypad flag is dropped, so that it cannot keep a menu key from matching.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
        || (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

bool TListMenu::isShortcutKey(const QEvent *event) const
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const QKeySequence pressed(static_cast<const QKeyEvent *>(event)->keyCombination());
    const QList<QAction *> actions = m_menu->actions();
    return std::any_of(actions.cbegin(), actions.cend(), [&](const QAction *action) {
        return !action->shortcut().isEmpty() && action->shortcut() == pressed;
    });
}

bool TListMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::ShortcutOverride) {
            // Qt sends this before it looks for a matching shortcut, so the owner can still enable
            // or disable actions in time for this very key.
            emit updateRequested();
        } else if (isMenuKey(event)) {
            popup(m_view->viewport()->mapToGlobal(keyboardMenuPos()));
            return true;
        } else if (isShortcutKey(event)) {
            return true; // a shortcut whose action cannot act now
        } else if (event->type() == QEvent::ContextMenu) {
            // Some platforms also raise a menu event of their own for the
            // Menu key, which the key press above has already answered.
            auto *menuEvent = static_cast<QContextMenuEvent *>(event);
            // A keyboard event from the window system is swallowed without a second menu; one sent
            // by the program itself still opens it.
            if (menuEvent->reason() != QContextMenuEvent::Keyboard || !event->spontaneous())
                popup(menuEvent->reason() == QContextMenuEvent::Keyboard
                          ? m_view->viewport()->mapToGlobal(keyboardMenuPos())
                          : menuEvent->globalPos());
            return true;
        }
    } else if (event->type() == QEvent::ContextMenu) {
        popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Beside the current row, or at the list's top left corner.
QPoint TListMenu::keyboardMenuPos() const
{
    // A current row scrolled out of sight leaves an empty rectangle, and so the corner; a row
    // partly in sight gives the centre of its visible part.
    const QRect row = m_view->visualRect(m_view->currentIndex()).intersected(m_view->viewport()->rect());
    return row.isValid() ? row.center() : QPoint(0, 0);
}

void TListMenu::popup(const QPoint &globalPos)
{
    if (!m_view->isEnabled())
        return;
    emit updateRequested();
    m_menu->popup(globalPos);
}

} // namespace vantorel
