#include "window/rows/duplicatemark.h"

#include <QPainter>
#include <QPalette>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace vantorel {

namespace {

constexpr QColor Amber(230, 145, 0);

// `amount` of `over` on `base`.
QColor mixed(const QColor &base, const QColor &over, qreal amount)
{
    return QColor::fromRgbF(float(base.redF() + (over.redF() - base.redF()) * amount),
                            float(base.greenF() + (over.greenF() - base.greenF()) * amount),
                            float(base.blueF() + (over.blueF() - base.blueF()) * amount));
}

} // namespace

QBrush duplicateRowBrush(const QPalette &palette)
{
    // A quarter of amber keeps the base's lightness on its side of the
    // middle: dark text on a light tint, light text on a dark one.
    return mixed(palette.color(QPalette::Base), Amber, 0.25);
}

void drawDuplicateBar(QPainter *painter, const QStyleOptionViewItem &option)
{
    const int width = std::max(3, option.rect.height() / 6);
    painter->fillRect(QRect(option.rect.left(), option.rect.top(), width, option.rect.height()), Amber);
}

} // namespace vantorel
