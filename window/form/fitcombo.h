#pragma once

class QComboBox;
class QWidget;

namespace vantorel {

// Widens `box` to show its longest item whole in the running font, never
// narrower than the form made it; `next`, the control to its right, gives
// up the width from its left edge. Called before the layout takes the
// form's places.
void fitComboToItems(QComboBox *box, QWidget *next);

} // namespace vantorel
