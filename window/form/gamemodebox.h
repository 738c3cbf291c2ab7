#pragma once

#include "levels/levellist.h"

#include <QByteArrayList>
#include <QString>

class QComboBox;
class QWidget;

// The game-mode box: its items are game-mode names, each keeping its bytes,
// in the box's order that ignores case.
namespace vantorel {

QByteArrayList gameModes(const QComboBox *box);
// The exact bytes of the game mode at `index`.
QByteArray gameModeAt(const QComboBox *box, int index);
void setGameModes(QComboBox *box, const QByteArrayList &names);
// Where the game mode `name`, byte for byte, stands in the box; -1 if not.
int gameModeIndex(const QComboBox *box, const QByteArray &name);
// Selects the game mode `name` where the box holds it.
void selectGameMode(QComboBox *box, const QByteArray &name);
// Adds `name` at its sorted place and selects it.
void addGameMode(QComboBox *box, const QByteArray &name);

// What the user is told when `name` cannot become a new game mode; empty
// when it can.
QString refusalText(TGameModeName check, const QByteArray &name);
// The same for a name beside the game modes `existing`: empty, taken (also
// but for ASCII case), or one the file cannot hold.
QString refusedGameModeName(const QByteArrayList &existing, const QByteArray &name);
// Asks for a game mode's name in a dialog titled `caption`, starting from
// `initial`. False when the user cancels, leaves `initial` as it was, or
// types a name refused beside `existing`, which a message then says why.
bool askGameModeName(QWidget *window, const QString &caption, const QString &prompt, const QString &initial,
                     const QByteArrayList &existing, QByteArray *name);

} // namespace vantorel
