/*
 * Creates the window's actions, places them in context menus and keeps their enabled states in
 * step with what they would act on. The constructor takes the widgets and builds the menus;
 * followHistory(), followGameModes() and followOrders() later supply the objects that decide part
 * of the states. The list menus ask for a refresh through updateRequested, and the game-mode menu
 * refreshes as it opens. A disabled action also ignores its shortcut, so the states count while no
 * menu is open. Only the folder command is connected to its work here.
 */
#include "window/form/windowactions.h"

#include "history/edithistory.h"
#include "window/form/directoryedit.h"
#include "window/form/gamemodecommands.h"
#include "window/form/levellistclipboard.h"
#include "window/form/levellistorder.h"
#include "window/rows/draglistbox.h"
#include "window/rows/listmenu.h"
#include "window/rows/rowmoves.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace vantorel {

TWindowActions::TWindowActions(QWidget *window, TDragListBox *levelList, TDragListBox *fileBrowser,
                               TDirectoryEdit *directory, QComboBox *gameModeBox)
    : QObject(window)
    , m_window(window)
    , m_levelList(levelList)
    , m_fileBrowser(fileBrowser)
    , m_gameModeBox(gameModeBox)
{
    undo = new QAction(tr("&Undo"), this);
    undo->setObjectName(QStringLiteral("undo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo = new QAction(tr("&Redo"), this);
    redo->setObjectName(QStringLiteral("redo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // An action's shortcut works only once a widget holds the action; with the default context,
    // the window holding it makes the key work throughout the window.
    window->addAction(undo);
    window->addAction(redo);

    moveUp = newAction(QStringLiteral("moveUp"), QStringLiteral("Move up"), QKeySequence(Qt::ALT | Qt::Key_Up));
    moveDown = newAction(QStringLiteral("moveDown"), QStringLiteral("Move down"),
                         QKeySequence(Qt::ALT | Qt::Key_Down));
    moveToTop = newAction(QStringLiteral("moveToTop"), QStringLiteral("Move to top"),
                          QKeySequence(Qt::ALT | Qt::Key_Home));
    moveToBottom = newAction(QStringLiteral("moveToBottom"), QStringLiteral("Move to bottom"),
                             QKeySequence(Qt::ALT | Qt::Key_End));
    // The Delete key stays the list's own key; the menu only names it.
    remove = newAction(QStringLiteral("remove"),
                       QStringLiteral("Remove\t")
                           + QKeySequence(Qt::Key_Delete).toString(QKeySequence::NativeText),
                       QKeySequence());
    addSelected = newAction(QStringLiteral("addSelected"), QStringLiteral("Add selected"), QKeySequence());
    addAll = newAction(QStringLiteral("addAll"), QStringLiteral("Add all"), QKeySequence());

    levelListMenu = new TListMenu(levelList);
    for (QAction *action : {moveUp, moveDown, moveToTop, moveToBottom})
        levelListMenu->addAction(action);
    levelListMenu->menu()->addSeparator();
    levelListMenu->addAction(remove);
    // Appends to levelListMenu, so the menu must exist and Remove must already be in it.
    addLevelListEntries();
    // Undo and redo keep their window-wide shortcuts.
    levelListMenu->prependActions({undo, redo});
    connect(levelListMenu, &TListMenu::updateRequested, this, &TWindowActions::updateLevelListActions);

    browserMenu = new TListMenu(fileBrowser);
    browserMenu->addAction(addSelected);
    browserMenu->addAction(addAll);
    // The level list's Copy has the same key. The two must stay confined to their own lists, since
    // overlapping shortcut contexts make the key ambiguous and trigger neither.
    copyBrowserRows = newAction(QStringLiteral("copyBrowserRows"), QStringLiteral("Copy"), QKeySequence::Copy);
    browserMenu->menu()->addSeparator();
    browserMenu->addAction(copyBrowserRows);
    connect(browserMenu, &TListMenu::updateRequested, this, &TWindowActions::updateBrowserActions);

    addGameModeMenu();

    openFolder = newAction(QStringLiteral("openFolder"), QStringLiteral("Choose directory"),
                           QKeySequence::Open);
    // It is in no menu, so the window must hold it for its shortcut to work.
    window->addAction(openFolder);
    connect(openFolder, &QAction::triggered, directory, &TDirectoryEdit::browse);
    directory->browseButton()->setToolTip(
        QStringLiteral("Choose the directory (%1)").arg(openFolder->shortcut().toString(QKeySequence::NativeText)));
}

// The clipboard, finding, the orders and duplicates, after Remove.
void TWindowActions::addLevelListEntries()
{
    cut = newAction(QStringLiteral("cut"), QStringLiteral("Cut"), QKeySequence::Cut);
    copy = newAction(QStringLiteral("copy"), QStringLiteral("Copy"), QKeySequence::Copy);
    paste = newAction(QStringLiteral("paste"), QStringLiteral("Paste"), QKeySequence::Paste);
    levelListMenu->menu()->addSeparator();
    for (QAction *action : {cut, copy, paste})
        levelListMenu->addAction(action);

    find = newAction(QStringLiteral("find"), QStringLiteral("Find..."), QKeySequence::Find);
    findNext = newAction(QStringLiteral("findNext"), QStringLiteral("Find next"), QKeySequence(Qt::Key_F3));
    findPrevious = newAction(QStringLiteral("findPrevious"), QStringLiteral("Find previous"),
                             QKeySequence(Qt::SHIFT | Qt::Key_F3));
    levelListMenu->menu()->addSeparator();
    for (QAction *action : {find, findNext, findPrevious}) {
        // The action is added first and its context set after, so the context set here is the one
        // that stands.
        levelListMenu->addAction(action);
        // The find field is a child of the list: the keys work there too.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }

    sortByFileName = newAction(QStringLiteral("sortByFileName"), QStringLiteral("By file name"), QKeySequence());
    sortByFileNameDescending = newAction(QStringLiteral("sortByFileNameDescending"),
                                         QStringLiteral("By file name, descending"), QKeySequence());
    sortByTitle = newAction(QStringLiteral("sortByTitle"), QStringLiteral("By title"), QKeySequence());
    sortByTitleDescending = newAction(QStringLiteral("sortByTitleDescending"), QStringLiteral("By title, descending"),
                                      QKeySequence());
    reverse = newAction(QStringLiteral("reverse"), QStringLiteral("Reverse"), QKeySequence());
    shuffle = newAction(QStringLiteral("shuffle"), QStringLiteral("Shuffle"), QKeySequence());
    levelListMenu->menu()->addSeparator();
    QMenu *order = levelListMenu->menu()->addMenu(QStringLiteral("Sort"));
    order->menuAction()->setObjectName(QStringLiteral("sort"));
    order->addActions({sortByFileName, sortByFileNameDescending, sortByTitle, sortByTitleDescending});
    order->addSeparator();
    order->addActions({reverse, shuffle});
    removeDuplicates = newAction(QStringLiteral("removeDuplicates"), QStringLiteral("Remove duplicates"),
                                 QKeySequence());
    levelListMenu->addAction(removeDuplicates);

    // Window-wide, as undo: the versions are the whole file's.
    versions = newAction(QStringLiteral("versions"), QStringLiteral("Versions..."), QKeySequence(Qt::CTRL | Qt::Key_H));
    m_window->addAction(versions);
    levelListMenu->menu()->addSeparator();
    // Added to the plain menu, since the window already holds the action and its key.
    levelListMenu->menu()->addAction(versions);
}

void TWindowActions::addGameModeMenu()
{
    copyGameMode = newAction(QStringLiteral("copyGameMode"), QStringLiteral("Copy game mode..."), QKeySequence());
    renameGameMode = newAction(QStringLiteral("renameGameMode"), QStringLiteral("Rename game mode..."),
                               QKeySequence());
    gameModeMenu = new QMenu(m_gameModeBox);
    gameModeMenu->addActions({copyGameMode, renameGameMode});
    // Without this policy the box would not send the request connected below.
    m_gameModeBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_gameModeBox, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // Nothing else refreshes these two, so their states are brought up to date before the menu
        // shows.
        updateGameModeActions();
        gameModeMenu->popup(m_gameModeBox->mapToGlobal(pos));
    });
}

// Only keeps the pointer, which must stay valid while the menu can open; the states are worked out
// at each opening.
void TWindowActions::followGameModes(const TGameModeCommands *commands)
{
    m_gameModes = commands;
}

void TWindowActions::followOrders(const TLevelListOrder *order)
{
    // Kept, not owned. The refresh follows at once because the orders and Remove duplicates are
    // off while m_order is null.
    m_order = order;
    updateLevelListActions();
}

void TWindowActions::updateGameModeActions()
{
    copyGameMode->setEnabled(m_gameModes && m_gameModes->canCopy());
    renameGameMode->setEnabled(m_gameModes && m_gameModes->canRename());
}

// The action belongs to this object but to no widget yet, so a caller must add it to one before
// its shortcut works. An empty `shortcut` leaves it without a key.
QAction *TWindowActions::newAction(const QString &name, const QString &text, const QKeySequence &shortcut)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // Some platforms hide shortcuts in context menus unless asked to show them.
    action->setShortcutVisibleInContextMenu(true);
    return action;
}

// The history is captured and not stored in a member, so a second call would leave the first
// history connected too, both setting the same two actions.
void TWindowActions::followHistory(const TEditHistory *history)
{
    const auto update = [this, history] {
        undo->setEnabled(history->canUndo());
        redo->setEnabled(history->canRedo());
    };
    connect(history, &TEditHistory::stateChanged, this, update);
    // The signal reports later changes only; this sets the state at the start.
    update();
}

void TWindowActions::updateLevelListActions()
{
    // A disabled list counts as not editable, which turns off moving, removing, cutting and
    // pasting.
    const bool editable = m_levelList->isEnabled();
    const QList<int> selected = m_levelList->selectedRowNumbers();
    const int count = m_levelList->count();
    moveUp->setEnabled(editable && canMoveRows(count, selected, TRowMove::Up));
    moveDown->setEnabled(editable && canMoveRows(count, selected, TRowMove::Down));
    moveToTop->setEnabled(editable && canMoveRows(count, selected, TRowMove::ToTop));
    moveToBottom->setEnabled(editable && canMoveRows(count, selected, TRowMove::ToBottom));
    // What the Delete key needs: a current row, and rows to delete.
    remove->setEnabled(editable && m_levelList->currentRow() != -1 && !selected.isEmpty());
    // Cutting also removes rows, so it takes Remove's answer and has to come after that is set.
    cut->setEnabled(remove->isEnabled());
    // Copying changes nothing, so it needs only a selection, even in a disabled list.
    copy->setEnabled(!selected.isEmpty());
    // Asks for no rows or selection, so an empty list can take a paste.
    paste->setEnabled(editable && TLevelListClipboard::canPaste());
    for (QAction *action : {find, findNext, findPrevious})
        action->setEnabled(m_levelList->isEnabled() && count > 0);
    // The pointer is null until followOrders(), which keeps all six orders off.
    const bool reorders = m_order && m_order->canReorder();
    for (QAction *action : {sortByFileName, sortByFileNameDescending, sortByTitle, sortByTitleDescending, reverse, shuffle})
        action->setEnabled(reorders);
    removeDuplicates->setEnabled(m_order && m_order->canRemoveDuplicates());
}

void TWindowActions::updateBrowserActions()
{
    // Adding depends on both lists: the level list must be enabled to receive rows and the browser
    // must have some.
    const bool canAdd = m_levelList->isEnabled() && m_fileBrowser->count() > 0;
    addSelected->setEnabled(canAdd && m_fileBrowser->selectionModel()->hasSelection());
    addAll->setEnabled(canAdd);
    // Copying does not touch the level list, so it stays on while that one is disabled.
    copyBrowserRows->setEnabled(m_fileBrowser->selectionModel()->hasSelection());
}

} // namespace vantorel
