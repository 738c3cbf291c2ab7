#include "window/form/fitcombo.h"

#include <QComboBox>

namespace vantorel {

void fitComboToItems(QComboBox *box, QWidget *next)
{
    // The box's size hint measures every item in its font and style.
    const int grow = box->sizeHint().width() - box->width();
    if (grow <= 0)
        return;
    box->resize(box->width() + grow, box->height());
    next->setGeometry(next->geometry().adjusted(grow, 0, 0, 0));
}

} // namespace vantorel
