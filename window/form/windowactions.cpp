#include "window/form/windowactions.h"

#include "history/edithistory.h"
#include "window/form/directoryedit.h"
#include "window/rows/draglistbox.h"
#include "window/rows/listmenu.h"
#include "window/rows/rowmoves.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace vantorel {

TWindowActions::TWindowActions(QWidget *window, TDragListBox *levelList, TDragListBox *fileBrowser,
                               TDirectoryEdit *directory)
    : QObject(window)
    , m_levelList(levelList)
    , m_fileBrowser(fileBrowser)
{
    undo = new QAction(tr("&Undo"), this);
    undo->setObjectName(QStringLiteral("undo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo = new QAction(tr("&Redo"), this);
    redo->setObjectName(QStringLiteral("redo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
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
    // Undo and redo keep their window-wide shortcuts.
    levelListMenu->prependActions({undo, redo});
    connect(levelListMenu, &TListMenu::updateRequested, this, &TWindowActions::updateLevelListActions);

    browserMenu = new TListMenu(fileBrowser);
    browserMenu->addAction(addSelected);
    browserMenu->addAction(addAll);
    connect(browserMenu, &TListMenu::updateRequested, this, &TWindowActions::updateBrowserActions);

    openFolder = newAction(QStringLiteral("openFolder"), QStringLiteral("Choose directory"),
                           QKeySequence::Open);
    window->addAction(openFolder);
    connect(openFolder, &QAction::triggered, directory, &TDirectoryEdit::browse);
    directory->browseButton()->setToolTip(
        QStringLiteral("Choose the directory (%1)").arg(openFolder->shortcut().toString(QKeySequence::NativeText)));
}

QAction *TWindowActions::newAction(const QString &name, const QString &text, const QKeySequence &shortcut)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutVisibleInContextMenu(true);
    return action;
}

void TWindowActions::followHistory(const TEditHistory *history)
{
    const auto update = [this, history] {
        undo->setEnabled(history->canUndo());
        redo->setEnabled(history->canRedo());
    };
    connect(history, &TEditHistory::stateChanged, this, update);
    update();
}

void TWindowActions::updateLevelListActions()
{
    const bool editable = m_levelList->isEnabled();
    const QList<int> selected = m_levelList->selectedRowNumbers();
    const int count = m_levelList->count();
    moveUp->setEnabled(editable && CanMoveRows(count, selected, TRowMove::Up));
    moveDown->setEnabled(editable && CanMoveRows(count, selected, TRowMove::Down));
    moveToTop->setEnabled(editable && CanMoveRows(count, selected, TRowMove::ToTop));
    moveToBottom->setEnabled(editable && CanMoveRows(count, selected, TRowMove::ToBottom));
    // What the Delete key needs: a current row, and rows to delete.
    remove->setEnabled(editable && m_levelList->currentRow() != -1 && !selected.isEmpty());
}

void TWindowActions::updateBrowserActions()
{
    const bool canAdd = m_levelList->isEnabled() && m_fileBrowser->count() > 0;
    addSelected->setEnabled(canAdd && m_fileBrowser->selectionModel()->hasSelection());
    addAll->setEnabled(canAdd);
}

} // namespace vantorel
