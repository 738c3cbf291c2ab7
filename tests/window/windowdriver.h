#pragma once

// What the window tests do as a user and read back as a user sees it.

#include "formdriver.h"

#include "window/rows/draglistbox.h"
#include "window/form/mainwindow.h"

#include <QLineEdit>
#include <QStringList>
#include <QTest>

// The game-mode and level-list controls in one line: enabled or not, the
// items (the selected one marked with '*') and the rows.
inline QString controls(const vantorel::MainWindow &w)
{
    const TFormDriver form(w);
    const auto on = [](const QWidget *widget) { return widget->isEnabled() ? "on" : "off"; };
    QStringList items;
    for (int i = 0; i < form.gameModeBox->count(); ++i)
        items << form.gameModeBox->itemText(i) + (i == form.gameModeBox->currentIndex() ? "*" : "");
    QStringList rows;
    for (int i = 0; i < form.levelList->count(); ++i)
        rows << form.levelList->rowText(i);
    return QStringLiteral("CBSection %1 [%2] LBLevelList %3 [%4] BAdd %5 BRemove %6")
        .arg(on(form.gameModeBox), items.join(u'|'), on(form.levelList), rows.join(u'|'),
             on(form.addGameModeButton), on(form.removeGameModeButton));
}

// The error dialog's text for a failure with `message`.
inline QString errorText(const QString &message)
{
    return message
        + QStringLiteral(".\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.");
}

// Replaces the directory edit's text as the user types it; `done` ends the
// editing (Enter, or Tab to the next control).
inline void typeDirectory(vantorel::MainWindow &w, const QString &dir, Qt::Key done = Qt::Key_Return)
{
    QLineEdit *edit = TFormDriver(w).directoryEdit->lineEdit();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, dir);
    QTest::keyClick(edit, done);
}
