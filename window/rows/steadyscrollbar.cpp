/*
 * Compares the look stored at the last paint with the present one, and passes a slider change on
 * to Qt only when they differ, nothing is drawn yet or the handle is held down.
 */
#include "window/rows/steadyscrollbar.h"

#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace vantorel {

TSteadyScrollBar::TSteadyScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

TSteadyScrollBar::TLook TSteadyScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum()};
}

void TSteadyScrollBar::sliderChange(SliderChange change)
{
    // A press or a drag of the handle draws its own states.
    if (!isSliderDown() && m_drawn && *m_drawn == look())
        return;
    QScrollBar::sliderChange(change);
}

void TSteadyScrollBar::paintEvent(QPaintEvent *event)
{
    // Taken on every paint, so later changes are compared with what was last drawn.
    m_drawn = look();
    QScrollBar::paintEvent(event);
}

} // namespace vantorel
