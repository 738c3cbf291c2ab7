/*
 * Turns mouse and keyboard input on a label into a single clicked() signal. A left press sets
 * m_pressed and the matching release tests it. That path and the key path both end in click().
 */
#include "window/form/linklabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace vantorel {

TLinkLabel::TLinkLabel(QWidget *parent)
    : QLabel(parent)
{
    // A click opens the link; only the keyboard needs the focus on it.
    setFocusPolicy(Qt::TabFocus);
}

void TLinkLabel::click()
{
    emit clicked();
}

void TLinkLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool clicked = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    // Letting go of another button while the left one is held leaves the pending click alone.
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (clicked)
        click();
}

void TLinkLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Enter on the keypad carries KeypadModifier, so that bit is masked out; Ctrl+Return still
        // goes to QLabel.
        if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Repeats of a held key are consumed too, but click nothing.
            if (!event->isAutoRepeat())
                click();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

void TLinkLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

} // namespace vantorel
