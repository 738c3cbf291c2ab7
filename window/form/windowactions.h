#pragma once

#include <QObject>

class QAction;
class QComboBox;
class QMenu;
class QWidget;

namespace vantorel {

class TDirectoryEdit;
class TEditHistory;
class TDragListBox;
class TGameModeCommands;
class TLevelListOrder;
class TListMenu;

// The window's commands beyond its buttons, each with its shortcut: undo
// and redo, moving the selected level-list rows, removing them, adding
// browser rows, the clipboard, finding, reordering and removing duplicate
// rows, copying and renaming a game mode, the kept versions of the file,
// and opening the folder dialog.
// The two lists and the game-mode box show theirs in context menus.
// Each action is enabled only while it can act; the window connects what
// they do.
class TWindowActions : public QObject
{
    Q_OBJECT

public:
    TWindowActions(QWidget *window, TDragListBox *levelList, TDragListBox *fileBrowser,
                   TDirectoryEdit *directory, QComboBox *gameModeBox);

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
    // Ctrl+X, Ctrl+C, Ctrl+V in the level list; Ctrl+C in the browser.
    QAction *cut;
    QAction *copy;
    QAction *paste;
    QAction *copyBrowserRows;
    // Ctrl+F, F3 and Shift+F3 in the level list and its find field.
    QAction *find;
    QAction *findNext;
    QAction *findPrevious;
    QAction *sortByFileName;
    QAction *sortByFileNameDescending;
    QAction *sortByTitle;
    QAction *sortByTitleDescending;
    QAction *reverse;
    QAction *shuffle;
    QAction *removeDuplicates;
    QAction *copyGameMode;
    QAction *renameGameMode;
    // Ctrl+H anywhere in the window, and the level list's menu: the kept
    // versions of "LevelList.ini".
    QAction *versions;

    TListMenu *levelListMenu;
    TListMenu *browserMenu;
    // Opened by a right click or the Menu key on the game-mode box.
    QMenu *gameModeMenu;

    // Undo and redo are on while the history can take a step.
    void followHistory(const TEditHistory *history);
    // Copy and rename are on while `commands` can do them.
    void followGameModes(const TGameModeCommands *commands);
    // The orders and Remove duplicates are on while `order` can do them.
    void followOrders(const TLevelListOrder *order);
    void updateLevelListActions();
    void updateBrowserActions();

private:
    QAction *newAction(const QString &name, const QString &text, const QKeySequence &shortcut);
    void addLevelListEntries();
    void addGameModeMenu();
    void updateGameModeActions();

    QWidget *m_window;
    TDragListBox *m_levelList;
    TDragListBox *m_fileBrowser;
    QComboBox *m_gameModeBox;
    const TGameModeCommands *m_gameModes = nullptr;
    const TLevelListOrder *m_order = nullptr;
};

} // namespace vantorel
