/*
 * Watches a button's key presses and turns a plain Return or Enter into click(), while other
 * events go on to QObject::eventFilter, which lets them through.
 */
#include "window/form/returnclick.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace vantorel {

TReturnClick::TReturnClick(QAbstractButton *button)
    : QObject(button)
{
}

void TReturnClick::install(QAbstractButton *button)
{
    // The button is also the filter's parent, so the two are destroyed together.
    button->installEventFilter(new TReturnClick(button));
}

bool TReturnClick::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    // One click a press: a held key adds no row after row.
    auto *button = static_cast<QAbstractButton *>(watched);
    if (!key->isAutoRepeat() && button->isEnabled())
        button->click();
    // Repeats are used up too, so the key never reaches the button's own handling.
    return true;
}

} // namespace vantorel
