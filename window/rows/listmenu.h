#pragma once

#include <QList>
#include <QObject>

class QAbstractItemView;
class QAction;
class QMenu;
class QPoint;

namespace vantorel {

// The context menu of a list: opened by a right click on the list, or by
// the Menu key or Shift+F10 while the list has the focus. The actions'
// shortcuts work while the list has the focus; one whose action cannot act
// now does nothing, and never reaches the list as a key of its own.
class TListMenu : public QObject
{
    Q_OBJECT

public:
    explicit TListMenu(QAbstractItemView *view);
    ~TListMenu() override;

    QMenu *menu() const { return m_menu; }

    // Adds an action to the end of the menu and its shortcut to the list.
    void addAction(QAction *action);
    // Adds `actions` in a group of their own at the top of the menu (undo
    // and redo, for one), leaving their shortcuts as they are.
    void prependActions(const QList<QAction *> &actions);

signals:
    // The actions' states are needed now: the menu is about to show, or a
    // key may be one of their shortcuts.
    void updateRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isMenuKey(const QEvent *event) const;
    bool isShortcutKey(const QEvent *event) const;
    void popup(const QPoint &globalPos);
    QPoint keyboardMenuPos() const;

    QAbstractItemView *m_view;
    QMenu *m_menu;
};

} // namespace vantorel
