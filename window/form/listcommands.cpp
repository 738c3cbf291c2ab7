/*
 * Wires the window's list actions to the objects that carry them out. The constructor builds one
 * helper for each group of commands and then connects that group's actions to it. Each connection
 * goes through on(), so a triggered action reaches its helper only inside m_guard. The helpers for
 * orders and game modes are also handed to TWindowActions, so they must exist before the connect
 * calls.
 */
#include "window/form/listcommands.h"

#include "window/form/filebrowserpanel.h"
#include "window/form/findbar.h"
#include "window/form/gamemodecommands.h"
#include "window/form/levellistclipboard.h"
#include "window/form/levellistorder.h"
#include "window/form/levellistpanel.h"
#include "window/form/levellistversions.h"
#include "window/form/windowactions.h"
#include "window/rows/draglistbox.h"
#include "window/rows/rowlistmodel.h"

#include <QAction>

namespace vantorel {

// The window becomes the parent and deletes this object with itself, so the caller need not keep
// the pointer.
TListCommands::TListCommands(QWidget *window, TWindowActions *actions, TLevelListPanel *levels,
                             TFileBrowserPanel *browser, QComboBox *gameModeBox, Guard guard)
    : QObject(window)
    , m_guard(std::move(guard))
    , m_clipboard(new TLevelListClipboard(window, levels, browser))
    , m_findBar(new TFindBar(levels->levelList()))
    , m_order(new TLevelListOrder(levels))
    , m_gameModes(new TGameModeCommands(window, levels, gameModeBox))
    , m_versions(new TLevelListVersions(window, levels))
{
    levels->levelList()->rows()->setMarksDuplicates(true);
    connectClipboard(actions);
    connectFind(actions);
    connectOrders(actions);
    connectGameModes(actions);
    connectVersions(actions);
}

// `action` must really be a QAction: the cast is not checked at run time.
void TListCommands::on(QObject *action, const std::function<void()> &command)
{
    // The lambda holds its own copy of `command`, because the reference is to a temporary that is
    // gone by the time the action is triggered. With this object as context, the connection ends
    // when it is destroyed.
    connect(static_cast<QAction *>(action), &QAction::triggered, this, [this, command] { m_guard(command); });
}

// Ctrl+X, Ctrl+C, Ctrl+V in the level list, Ctrl+C in the browser, and
// their menu entries.
void TListCommands::connectClipboard(TWindowActions *actions)
{
    on(actions->cut, [this] { m_clipboard->cutLevelRows(); });
    on(actions->copy, [this] { m_clipboard->copyLevelRows(); });
    on(actions->paste, [this] { m_clipboard->paste(); });
    on(actions->copyBrowserRows, [this] { m_clipboard->copyBrowserRows(); });
}

// Ctrl+F, F3 and Shift+F3 in the level list.
void TListCommands::connectFind(TWindowActions *actions)
{
    on(actions->find, [this] { m_findBar->open(); });
    on(actions->findNext, [this] { m_findBar->findNext(); });
    on(actions->findPrevious, [this] { m_findBar->findPrevious(); });
}

// The level list's Sort menu and Remove duplicates.
void TListCommands::connectOrders(TWindowActions *actions)
{
    actions->followOrders(m_order);
    // `how` is captured by value, as the inner lambda runs after this function has returned;
    // sortByTitle, for one, ends in reorder(TListOrder::ByTitle) behind the guard.
    const auto order = [this](QAction *action, TListOrder how) { on(action, [this, how] { m_order->reorder(how); }); };
    order(actions->sortByFileName, TListOrder::ByFileName);
    order(actions->sortByFileNameDescending, TListOrder::ByFileNameDescending);
    order(actions->sortByTitle, TListOrder::ByTitle);
    order(actions->sortByTitleDescending, TListOrder::ByTitleDescending);
    order(actions->reverse, TListOrder::Reversed);
    order(actions->shuffle, TListOrder::Shuffled);
    on(actions->removeDuplicates, [this] { m_order->removeDuplicates(); });
}

// The game-mode box's context menu.
void TListCommands::connectGameModes(TWindowActions *actions)
{
    actions->followGameModes(m_gameModes);
    on(actions->copyGameMode, [this] { m_gameModes->copyGameMode(); });
    on(actions->renameGameMode, [this] { m_gameModes->renameGameMode(); });
}

// Ctrl+H and the level list's menu.
void TListCommands::connectVersions(TWindowActions *actions)
{
    on(actions->versions, [this] { m_versions->showVersions(); });
}

} // namespace vantorel
