#pragma once

// A game folder with level files a.qlv ... f.qlv (titled "A" ... "F") and a
// "LevelList.ini", and the real editor window started on it; with what the
// window shows in one line, and the keys and clicks of a user.

#include "formdriver.h"
#include "gamefolder.h"

#include "window/rows/draglistbox.h"
#include "window/form/mainwindow.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTest>

#include <memory>

class TEditorWindow
{
public:
    explicit TEditorWindow(const QByteArray &levelList, const TSettingsFile *settings = nullptr)
        : m_previousDir(QDir::currentPath())
    {
        for (const char letter : QByteArray("abcdef"))
            folder.addLevel(QByteArray(1, letter) + ".qlv", QByteArray(1, char(letter - 'a' + 'A')));
        if (!levelList.isNull())
            folder.writeLevelList(levelList);
        start(window, settings ? *settings : m_settings);
    }
    ~TEditorWindow() { QDir::setCurrent(m_previousDir); }

    // Starts another window on the same folder.
    bool start(vantorel::MainWindow &other, const TSettingsFile &settings) const
    {
        return startIn(other, folder.path(), settings);
    }

    TGameFolder folder;
    vantorel::MainWindow window;
    const TFormDriver form{window}; // the window's widgets

private:
    QString m_previousDir;
    TSettingsFile m_settings;
};

// What `w` shows of the level list file: whether the game-mode box is on,
// its items (the selected one marked '*'), the rows (selected ones marked
// '*', the current one '>') and the list's scroll position.
inline QString shown(const vantorel::MainWindow &w)
{
    const TFormDriver form(w);
    const QComboBox *modes = form.gameModeBox;
    const vantorel::TDragListBox *list = form.levelList;
    QStringList items;
    for (int i = 0; i < modes->count(); ++i)
        items << modes->itemText(i) + (i == modes->currentIndex() ? QStringLiteral("*") : QString());
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) {
        rows << (i == list->currentRow() ? QStringLiteral(">") : QString()) + list->rowText(i)
                + (list->isRowSelected(i) ? QStringLiteral("*") : QString());
    }
    return QStringLiteral("%1 [%2] [%3] @%4")
        .arg(modes->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"), items.join(u'|'),
             rows.join(u'|'))
        .arg(list->verticalScrollBar()->value());
}

inline void clickRow(vantorel::TDragListBox *list, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->rowRect(row).center());
}

// The window's keys reach it while it is the active window, as it is again
// once a dialog over it has closed.
inline void activate(vantorel::MainWindow &w)
{
    if (!w.isActiveWindow()) {
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
}

// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y as typed in the level list.
inline void undo(vantorel::MainWindow &w)
{
    activate(w);
    QTest::keyClick(TFormDriver(w).levelList, Qt::Key_Z, Qt::ControlModifier);
}
inline void redo(vantorel::MainWindow &w, bool withY = false)
{
    activate(w);
    vantorel::TDragListBox *list = TFormDriver(w).levelList;
    if (withY)
        QTest::keyClick(list, Qt::Key_Y, Qt::ControlModifier);
    else
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}
