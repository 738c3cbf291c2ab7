#include "window/form/gamemodecommands.h"

#include "levels/bytetext.h"
#include "levels/levellist.h"
#include "window/form/gamemodebox.h"
#include "window/form/levellistpanel.h"
#include "window/rows/draglistbox.h"
#include "window/rows/rowlistmodel.h"

#include <QComboBox>

namespace vantorel {

TGameModeCommands::TGameModeCommands(QWidget *window, TLevelListPanel *levels, QComboBox *gameModeBox)
    : QObject(window)
    , m_window(window)
    , m_levels(levels)
    , m_box(gameModeBox)
{
}

bool TGameModeCommands::canRename() const
{
    const QByteArray mode = m_levels->selectedGameMode();
    return m_levels->document() && m_box->isEnabled() && !mode.isNull() && canHoldLevelList(mode);
}

bool TGameModeCommands::canCopy() const
{
    // A list that is off shows only part of its game mode, or none.
    return canRename() && m_levels->isEditable();
}

void TGameModeCommands::copyGameMode()
{
    if (!canCopy())
        return;
    QByteArray name;
    if (!askGameModeName(m_window, QStringLiteral("Copy game mode"), QStringLiteral("Enter the name of the new game mode."),
                         QString(), gameModes(m_box), &name))
        return;
    const TPackedBytes rows = m_levels->levelList()->rows()->allBytes();
    m_levels->history().write([&](TIniDocument &doc) { vantorel::copyGameMode(doc, name, rows); });
    // The copy's rows are the rows shown: only the box changes.
    addGameMode(m_box, name);
}

void TGameModeCommands::renameGameMode()
{
    if (!canRename())
        return;
    const QByteArray mode = m_levels->selectedGameMode();
    // The name may change only in case: the game mode is not its own rival.
    QByteArrayList others = gameModes(m_box);
    others.removeAt(m_box->currentIndex());
    QByteArray name;
    // OK on the name as it was renames nothing.
    if (!askGameModeName(m_window, QStringLiteral("Rename game mode"), QStringLiteral("Enter the new name of the game mode."),
                         displayText(mode), others, &name)
        || name == mode)
        return;
    m_levels->history().write([&](TIniDocument &doc) { vantorel::renameGameMode(doc, mode, name); });
    setGameModes(m_box, others << name);
    selectGameMode(m_box, name);
}

} // namespace vantorel
