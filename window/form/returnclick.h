#pragma once

#include <QObject>

class QAbstractButton;

namespace vantorel {

// Return and Enter click a focused button, as Space does. Qt's push buttons
// do so only in dialogs, or when auto-default, which some styles draw with
// a narrower bevel: too much for the form's 16-pixel buttons.
class TReturnClick : public QObject
{
    Q_OBJECT

public:
    // For `button`, for as long as it lives.
    static void install(QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TReturnClick(QAbstractButton *button);
};

} // namespace vantorel
