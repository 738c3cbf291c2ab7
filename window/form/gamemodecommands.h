#pragma once

#include <QObject>

class QComboBox;
class QWidget;

namespace vantorel {

class TLevelListPanel;

// "Copy game mode..." and "Rename game mode...", from the game-mode box's
// context menu. Both ask for the name as "+" does and refuse the same
// names with the same messages; each is one write of "LevelList.ini".
class TGameModeCommands : public QObject
{
    Q_OBJECT

public:
    TGameModeCommands(QWidget *window, TLevelListPanel *levels, QComboBox *gameModeBox);

    // A copy needs the whole level list shown; a rename, a game mode the
    // file can find by name.
    bool canCopy() const;
    bool canRename() const;

    // A new game mode holding the shown one's rows, written last; it is
    // then the game mode shown.
    void copyGameMode();
    // The shown game mode under a new name, where it stands in the file,
    // with all it holds.
    void renameGameMode();

private:
    QWidget *m_window;
    TLevelListPanel *m_levels;
    QComboBox *m_box;
};

} // namespace vantorel
