/*
 * Registers a factory with QAccessible that gives assistive tools custom interfaces for the main
 * window, combo boxes and link labels. The factory picks by class name, and a null answer leaves
 * the object to the next class name or to Qt's own factory. The interfaces keep no state of their
 * own: each call reads the widget, so names, values and children follow its current state.
 */
#include "window/form/accessibleinterfaces.h"

#include "window/form/linklabel.h"
#include "window/form/mainwindow.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace vantorel {

namespace {

// Qt's combo box interface but for the name: the popup's list is its first
// child, the line edit of an editable box its second; pressing it opens or
// closes the popup.
class TAccessibleComboBox : public QAccessibleWidget
{
public:
    explicit TAccessibleComboBox(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            // A name the base class finds wins. Only when it is empty does the current text stand
            // in, and then name and value are the same text.
            const QString name = QAccessibleWidget::text(t);
            return name.isEmpty() ? currentText() : name;
        }
        case QAccessible::Value:
            return currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    int childCount() const override { return box()->isEditable() ? 2 : 1; }

    // The numbering must agree with childCount() and indexOfChild(): 0 is the list, 1 the line
    // edit. Index 1 of a box that is not editable gives null, like an index out of range.
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        // Children are matched by the widget behind the interface, so a different interface object
        // for the same widget still gets its index.
        if (child->object() == box()->view())
            return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Null for a box that is not editable, so isEditable() has to be tested before the pointer
        // is used. The point is in screen coordinates, hence the mapping of the edit's corner.
        QLineEdit *edit = box()->lineEdit();
        if (box()->isEditable() && QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y))
            return child(1);
        return nullptr;
    }

    // The editable box is its line edit's focus proxy; the line edit has
    // the focus a screen reader follows.
    QAccessibleInterface *focusChild() const override
    {
        return box()->isEditable() && box()->hasFocus() ? child(1) : nullptr;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString &actionName) override
    {
        // Both actions do the same: the visibility of the list decides between closing and
        // opening. Other action names are ignored.
        if (actionName != showMenuAction() && actionName != pressAction())
            return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The cast holds because the constructor takes nothing but a QComboBox.
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
    QString currentText() const
    {
        return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
    }
};

class TAccessibleLink : public QAccessibleWidget
{
public:
    explicit TAccessibleLink(TLinkLabel *link)
        : QAccessibleWidget(link, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        // Only an empty name is replaced by the visible caption; descriptions and other texts pass
        // through unchanged.
        if (t == QAccessible::Name && text.isEmpty())
            text = link()->text();
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }

    QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }

    void doAction(const QString &actionName) override
    {
        // A press takes the label's own click() path; the remaining actions listed by the base
        // class go back to it.
        if (actionName == pressAction())
            link()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    TLinkLabel *link() const { return static_cast<TLinkLabel *>(widget()); }
};

// Asked for each class of `object` from the most derived one up, before
// Qt's own factory.
QAccessibleInterface *accessibleInterface(const QString &className, QObject *object)
{
    // The casts below check nothing at run time; they rely on the name being that of the object's
    // class or of one of its bases. A subclass of QComboBox therefore also ends at the combo box
    // interface, unless an earlier name was answered.
    if (className == QLatin1String(MainWindow::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    if (className == QLatin1String(TLinkLabel::staticMetaObject.className()))
        return new TAccessibleLink(static_cast<TLinkLabel *>(object));
    if (className == QLatin1String(QComboBox::staticMetaObject.className()))
        return new TAccessibleComboBox(static_cast<QComboBox *>(object));
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    // The initialiser of a static local runs on the first pass only, which is what keeps the
    // factory from being registered twice.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace vantorel
