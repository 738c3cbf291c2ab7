#pragma once

#include <QImage>
#include <QScreen>
#include <QWidget>

// What `widget` shows on screen: its part of the window's backing store,
// where a part a change left undrawn still shows as it was. Compared with a
// fresh drawing (QWidget::grab), it tells whether every change was drawn.
inline QImage shownPixels(QWidget *widget)
{
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A fresh drawing of `widget`, as shownPixels gives it.
inline QImage drawnPixels(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
