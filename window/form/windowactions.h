#pragma once

#include <QObject>

class QAction;
class QWidget;

namespace vantorel {

class TDirectoryEdit;
class TEditHistory;
class TDragListBox;
class TListMenu;

// The window's commands beyond its buttons, each with its shortcut: undo
// and redo, moving the selected level-list rows, removing them, adding
// browser rows, and opening the folder dialog. The two lists show theirs in context menus.
// Each action is enabled only while it can act; the window connects what
// they do.
class TWindowActions : public QObject
{
    Q_OBJECT

public:
    TWindowActions(QWidget *window, TDragListBox *levelList, TDragListBox *fileBrowser,
                   TDirectoryEdit *directory);

    // Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y, anywhere in the window.
    QAction *undo;
    QAction *redo;
    QAction *moveUp;
    QAction *moveDown;
    QAction *moveToTop;
    QAction *moveToBottom;
    QAction *remove;
    QAction *addSelected;
    QAction *addAll;
    QAction *openFolder;

    TListMenu *levelListMenu;
    TListMenu *browserMenu;

    // Undo and redo are on while the history can take a step.
    void followHistory(const TEditHistory *history);
    void updateLevelListActions();
    void updateBrowserActions();

private:
    QAction *newAction(const QString &name, const QString &text, const QKeySequence &shortcut);

    TDragListBox *m_levelList;
    TDragListBox *m_fileBrowser;
};

} // namespace vantorel
