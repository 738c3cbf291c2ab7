#pragma once

#include "levels/levellist.h"

#include <QByteArrayList>
#include <QString>

class QComboBox;

// The game-mode box: its items are game-mode names, each keeping its bytes,
// in the box's order that ignores case.
namespace vantorel {

QByteArrayList gameModes(const QComboBox *box);
// The exact bytes of the game mode at `index`.
QByteArray gameModeAt(const QComboBox *box, int index);
void setGameModes(QComboBox *box, const QByteArrayList &names);
// Adds `name` at its sorted place and selects it.
void addGameMode(QComboBox *box, const QByteArray &name);

// What the user is told when `name` cannot become a new game mode; empty
// when it can.
QString refusalText(TGameModeName check, const QByteArray &name);
// The same for a name beside the game modes `existing`: empty, taken (also
// but for ASCII case), or one the file cannot hold.
QString refusedGameModeName(const QByteArrayList &existing, const QByteArray &name);

} // namespace vantorel
