// Editing without dragging: moving level-list rows with Alt and the arrow
// keys, Delete after Delete, the context menus of both lists (opened by a
// right click, the Menu key and Shift+F10), adding browser rows by
// double-click and Return, Return on the buttons, and Ctrl+O for the folder
// dialog. Each test checks what "LevelList.ini" holds
// on disk afterwards.

#include "formdriver.h"
#include "gamefolder.h"
#include "modalanswer.h"

#include "window/form/directoryedit.h"
#include "window/rows/draglistbox.h"
#include "window/rows/listmenu.h"
#include "window/form/mainwindow.h"
#include "window/rows/rowlistmodel.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using vantorel::MainWindow;

namespace {

QByteArray section(const QByteArray &name, const QString &letters)
{
    QByteArray text = '[' + name + "]\r\n";
    for (int i = 0; i < letters.size(); ++i)
        text += QByteArray::number(i + 1).rightJustified(3, '0') + '=' + letters.at(i).toLower().toLatin1()
            + ".qlv\r\n";
    return text;
}

// The game mode "CTF" is edited; "Race" stays as it is.
QByteArray initialLevelList(const QString &ctf)
{
    return section("CTF", ctf) + "\r\n" + section("Race", QStringLiteral("C"));
}

// Every save rewrites "CTF" as the last section, or removes it when empty.
QByteArray savedLevelList(const QString &ctf)
{
    const QByteArray race = section("Race", QStringLiteral("C"));
    return ctf.isEmpty() ? race : race + "\r\n" + section("CTF", ctf);
}

// The rows of a list as the letters of their files: "ACB".
QString letters(const vantorel::TDragListBox *list, bool selectedOnly = false)
{
    QString text;
    for (int i = 0; i < list->count(); ++i) {
        if (!selectedOnly || list->isRowSelected(i))
            text += list->rowText(i).at(0).toUpper();
    }
    return text;
}

QPoint rowCentre(const vantorel::TDragListBox *list, int row)
{
    return list->rowRect(row).center();
}

// Selects the rows of `wanted` by clicks, the first plain and the others
// with Ctrl; the last one clicked is the current row.
void selectRows(vantorel::TDragListBox *list, const QString &wanted)
{
    for (int i = 0; i < wanted.size(); ++i) {
        const int row = letters(list).indexOf(wanted.at(i));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          rowCentre(list, row));
    }
    QString inOrder = wanted;
    std::sort(inOrder.begin(), inOrder.end());
    QCOMPARE(letters(list, true), inOrder);
}

enum class TOpening { RightClick, MenuKey, ShiftF10 };

// Opens the context menu of `list` as the user does and returns it. A right
// click goes through the window system's path, where Qt makes the menu
// event; the keys go to the list, which has the focus.
QMenu *openMenu(QWidget *window, vantorel::TDragListBox *list, TOpening how)
{
    list->setFocus();
    switch (how) {
    case TOpening::RightClick: {
        const int row = list->currentRow() < 0 ? 0 : list->currentRow();
        const QPoint at = list->viewport()->mapTo(window, rowCentre(list, row));
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, at);
        break;
    }
    case TOpening::MenuKey:
        QTest::keyClick(list, Qt::Key_Menu);
        break;
    case TOpening::ShiftF10:
        QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
        break;
    }
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QAction *menuEntry(const QMenu *menu, const QString &name)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

// Clicks the entry of an open menu.
void choose(QMenu *menu, QAction *action)
{
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// The game folder, holding a.qlv ... f.qlv titled "A" ... "F", with the
// editor shown on it and the game mode "CTF" selected.
class TEditor
{
public:
    explicit TEditor(const QString &ctf)
    {
        for (char letter = 'a'; letter <= 'f'; ++letter)
            game.addLevel(QByteArray(1, letter) + ".qlv", QByteArray(1, char(letter - 'a' + 'A')));
        game.writeLevelList(initialLevelList(ctf));
        started = startIn(window, game.path(), settings);
    }
    ~TEditor() { QDir::setCurrent(QDir::tempPath()); }

    TGameFolder game;
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form{window};
    bool started = false;
};

} // namespace

Q_DECLARE_METATYPE(TOpening)

class TestKeyboardEditing : public QObject
{
    Q_OBJECT

private slots:
    void moveRows_data();
    void moveRows();
    void movedRowsStayInView();
    void moveWhenTheListCannotBeSaved();
    void deleteAgain_data();
    void deleteAgain();
    void levelListMenu_data();
    void levelListMenu();
    void levelListMenuStates_data();
    void levelListMenuStates();
    void levelListMenuUndoes();
    void browserAdds_data();
    void browserAdds();
    void browserMenu_data();
    void browserMenu();
    void returnClicksButtons_data();
    void returnClicksButtons();
    void folderDialogByKeyboard_data();
    void folderDialogByKeyboard();
    void menuTakesEntriesAtTheTop();
};

void TestKeyboardEditing::moveRows_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("order");

    QTest::newRow("Alt+Up") << "C" << int(Qt::Key_Up) << "ACBDEF";
    QTest::newRow("Alt+Down") << "C" << int(Qt::Key_Down) << "ABDCEF";
    QTest::newRow("Alt+Home") << "DF" << int(Qt::Key_Home) << "DFABCE";
    QTest::newRow("Alt+End") << "AC" << int(Qt::Key_End) << "BDEFAC";
    // Rows apart close up into one block, in their order.
    QTest::newRow("Alt+Up, rows apart") << "EB" << int(Qt::Key_Up) << "BEACDF";
    QTest::newRow("Alt+Down, rows apart") << "BDE" << int(Qt::Key_Down) << "ACFBDE";
    QTest::newRow("Alt+Up, rows apart at the top") << "AC" << int(Qt::Key_Up) << "ACBDEF";
    // Nothing to move: the list and the file stay as they are.
    QTest::newRow("Alt+Up at the top") << "AB" << int(Qt::Key_Up) << "";
    QTest::newRow("Alt+Down at the bottom") << "F" << int(Qt::Key_Down) << "";
    QTest::newRow("Alt+Home at the top") << "A" << int(Qt::Key_Home) << "";
    QTest::newRow("Alt+End at the bottom") << "EF" << int(Qt::Key_End) << "";
}

void TestKeyboardEditing::moveRows()
{
    QFETCH(QString, selected);
    QFETCH(int, key);
    QFETCH(QString, order);

    TEditor editor(QStringLiteral("ABCDEF"));
    QVERIFY(editor.started);
    vantorel::TDragListBox *list = editor.form.levelList;
    QCOMPARE(letters(list), QStringLiteral("ABCDEF"));
    selectRows(list, selected);
    const QString current = list->rowText(list->currentRow());
    // The clicks have saved the list already.
    const QByteArray before = editor.game.levelListBytes();

    QTest::keyClick(list, Qt::Key(key), Qt::AltModifier);
    if (order.isEmpty()) {
        QCOMPARE(letters(list), QStringLiteral("ABCDEF"));
        QCOMPARE(editor.game.levelListBytes(), before);
    } else {
        QCOMPARE(letters(list), order);
        QCOMPARE(editor.game.levelListBytes(), savedLevelList(order));
    }
    // The same rows stay selected, and the current row stays current.
    QString stillSelected = selected;
    std::sort(stillSelected.begin(), stillSelected.end());
    QString nowSelected = letters(list, true);
    std::sort(nowSelected.begin(), nowSelected.end());
    QCOMPARE(nowSelected, stillSelected);
    QCOMPARE(list->rowText(list->currentRow()), current);
    QVERIFY(list->hasFocus());
}

// A block moved to the other end of a long list is scrolled into view, and
// a second key moves it on from there.
void TestKeyboardEditing::movedRowsStayInView()
{
    const QString many = QStringLiteral("ABCDEF").repeated(10);
    TEditor editor(many);
    QVERIFY(editor.started);
    vantorel::TDragListBox *list = editor.form.levelList;
    QCOMPARE(list->count(), 60);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(list->selectedRowNumbers().size(), 2);
    const auto inView = [list] {
        for (const int row : list->selectedRowNumbers()) {
            if (!list->viewport()->rect().contains(list->rowRect(row)))
                return false;
        }
        return true;
    };

    QTest::keyClick(list, Qt::Key_Home, Qt::AltModifier);
    QCOMPARE(list->selectedRowNumbers(), QList<int>({0, 1}));
    QVERIFY(inView());
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(inView());
    QTest::keyClick(list, Qt::Key_End, Qt::AltModifier);
    QVERIFY(inView());
    QCOMPARE(editor.game.levelListBytes(), savedLevelList(letters(list)));
    QCOMPARE(letters(list).right(2), QStringLiteral("EF"));
    QCOMPARE(letters(list).left(58), many.left(58));
}

// A move whose save fails is told in the error dialog; the rows keep their
// new order, and the next change writes it.
void TestKeyboardEditing::moveWhenTheListCannotBeSaved()
{
    TEditor editor(QStringLiteral("ABC"));
    QVERIFY(editor.started);
    vantorel::TDragListBox *list = editor.form.levelList;
    selectRows(list, QStringLiteral("C"));
    // A directory where "LevelList.ini" should be stops every write.
    QVERIFY(QFile::remove(editor.game.levelList()));
    QVERIFY(QDir().mkdir(editor.game.levelList()));

    TShownBox shown;
    TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok, &shown));
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(answer.answered(), 1);
    QCOMPARE(shown.title, QStringLiteral("Vantorel"));
    QCOMPARE(letters(list), QStringLiteral("ACB"));

    QVERIFY(QDir().rmdir(editor.game.levelList()));
    // Back from the dialog to the list.
    editor.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor.window));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(answer.answered(), 1);
    QCOMPARE(letters(list), QStringLiteral("CAB"));
    QCOMPARE(editor.game.levelListBytes(), savedLevelList(QStringLiteral("CAB")));
}

// After Delete the row that took the first removed row's place (the last
// row when the removed ones were at the end) is current and selected, so a
// second Delete goes on.
void TestKeyboardEditing::deleteAgain_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("afterOne");
    QTest::addColumn<QString>("afterTwo");

    QTest::newRow("a middle row") << "C" << "ABDEF" << "ABEF";
    QTest::newRow("the first row") << "A" << "BCDEF" << "CDEF";
    QTest::newRow("rows apart") << "DB" << "ACEF" << "AEF";
    QTest::newRow("rows at the end") << "EF" << "ABCD" << "ABC";
    QTest::newRow("the last row") << "F" << "ABCDE" << "ABCD";
    QTest::newRow("every row") << "ABCDEF" << "" << "";
}

void TestKeyboardEditing::deleteAgain()
{
    QFETCH(QString, selected);
    QFETCH(QString, afterOne);
    QFETCH(QString, afterTwo);

    TEditor editor(QStringLiteral("ABCDEF"));
    QVERIFY(editor.started);
    vantorel::TDragListBox *list = editor.form.levelList;
    selectRows(list, selected);

    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(letters(list), afterOne);
    QCOMPARE(editor.game.levelListBytes(), savedLevelList(afterOne));
    const int first = QStringLiteral("ABCDEF").indexOf(*std::min_element(selected.cbegin(), selected.cend()));
    const int next = std::min<int>(first, int(afterOne.size()) - 1);
    QCOMPARE(list->currentRow(), next);
    QCOMPARE(list->selectedRowNumbers(), next < 0 ? QList<int>() : QList<int>{next});
    QVERIFY(list->hasFocus());

    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(letters(list), afterTwo);
    QCOMPARE(editor.game.levelListBytes(), savedLevelList(afterTwo));
}

void TestKeyboardEditing::levelListMenu_data()
{
    QTest::addColumn<TOpening>("opening");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("order");

    QTest::newRow("right click, Move up") << TOpening::RightClick << "C" << "moveUp" << "ACBDEF";
    QTest::newRow("right click, Remove") << TOpening::RightClick << "BF" << "remove" << "ACDE";
    QTest::newRow("Menu key, Move to top") << TOpening::MenuKey << "DE" << "moveToTop" << "DEABCF";
    QTest::newRow("Menu key, Remove") << TOpening::MenuKey << "A" << "remove" << "BCDEF";
    QTest::newRow("Shift+F10, Move down") << TOpening::ShiftF10 << "A" << "moveDown" << "BACDEF";
    QTest::newRow("Shift+F10, Move to bottom") << TOpening::ShiftF10 << "BC" << "moveToBottom" << "ADEFBC";
}

void TestKeyboardEditing::levelListMenu()
{
    QFETCH(TOpening, opening);
    QFETCH(QString, selected);
    QFETCH(QString, entry);
    QFETCH(QString, order);

    TEditor editor(QStringLiteral("ABCDEF"));
    QVERIFY(editor.started);
    vantorel::TDragListBox *list = editor.form.levelList;
    selectRows(list, selected);

    QMenu *menu = openMenu(&editor.window, list, opening);
    QVERIFY(menu);
    QAction *action = menuEntry(menu, entry);
    QVERIFY(action && action->isEnabled());
    choose(menu, action);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(letters(list), order);
    QCOMPARE(editor.game.levelListBytes(), savedLevelList(order));
}

// The entries, in order, with their shortcuts, each enabled only where it
// can act.
void TestKeyboardEditing::levelListMenuStates_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("enabled"); // Up, Down, Top, Bottom, Remove as 1 or 0

    QTest::newRow("middle row") << "ABCDEF" << "C" << "11111";
    QTest::newRow("top row") << "ABCDEF" << "A" << "01011";
    QTest::newRow("bottom rows") << "ABCDEF" << "EF" << "10101";
    QTest::newRow("rows apart at both ends") << "ABCDEF" << "AF" << "11111";
    QTest::newRow("the only row") << "A" << "A" << "00001";
    QTest::newRow("nothing selected") << "ABC" << "" << "00000";
    QTest::newRow("empty list") << "" << "" << "00000";
}

void TestKeyboardEditing::levelListMenuStates()
{
    QFETCH(QString, list);
    QFETCH(QString, selected);
    QFETCH(QString, enabled);

    TEditor editor(list);
    QVERIFY(editor.started);
    vantorel::TDragListBox *levels = editor.form.levelList;
    if (!selected.isEmpty())
        selectRows(levels, selected);
    else if (levels->count() > 0)
        levels->setCurrentRow(0, QItemSelectionModel::NoUpdate);

    const QByteArray before = editor.game.levelListBytes();

    QMenu *menu = openMenu(&editor.window, levels, TOpening::MenuKey);
    QVERIFY(menu);
    QStringList texts;
    QString states;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            texts << QStringLiteral("-");
            continue;
        }
        texts << action->text() + QLatin1Char('|') + action->shortcut().toString();
        QVERIFY(action->isShortcutVisibleInContextMenu());
        states += action->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    }
    // The moves and Remove head the menu; the clipboard, find and order
    // entries that follow have tests of their own (tst_listcommands).
    QCOMPARE(texts.first(9), (QStringList{QStringLiteral("&Undo|Ctrl+Z"), QStringLiteral("&Redo|Ctrl+Shift+Z"),
                                 QStringLiteral("-"), QStringLiteral("Move up|Alt+Up"), QStringLiteral("Move down|Alt+Down"),
                                 QStringLiteral("Move to top|Alt+Home"), QStringLiteral("Move to bottom|Alt+End"),
                                 QStringLiteral("-"), QStringLiteral("Remove\tDel|")}));
    // Undo follows the history (the clicks that selected may have made a
    // step); nothing has been undone, so there is nothing to redo.
    QCOMPARE(states.at(1), QLatin1Char('0'));
    QCOMPARE(states.mid(2, enabled.size()), enabled);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(editor.game.levelListBytes(), before);
}

// Undo and Redo head the level list's menu once there is a step.
void TestKeyboardEditing::levelListMenuUndoes()
{
    TEditor editor(QStringLiteral("ABCDEF"));
    QVERIFY(editor.started);
    vantorel::TDragListBox *list = editor.form.levelList;
    selectRows(list, QStringLiteral("C"));
    const QByteArray before = editor.game.levelListBytes();
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(editor.game.levelListBytes(), savedLevelList(QStringLiteral("ABDCEF")));

    for (const char *entry : {"undo", "redo"}) {
        QMenu *menu = openMenu(&editor.window, list, TOpening::MenuKey);
        QVERIFY(menu);
        QAction *action = menuEntry(menu, QString::fromLatin1(entry));
        QVERIFY(action && action->isEnabled());
        choose(menu, action);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        const bool undone = qstrcmp(entry, "undo") == 0;
        QCOMPARE(letters(list), undone ? QStringLiteral("ABCDEF") : QStringLiteral("ABDCEF"));
        QCOMPARE(editor.game.levelListBytes(), undone ? before : savedLevelList(QStringLiteral("ABDCEF")));
    }
}

// A double-click, or Return, adds the selected browser rows as ">" does.
void TestKeyboardEditing::browserAdds_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("added");

    QTest::newRow("double-click") << true << "D" << "D";
    QTest::newRow("Return") << false << "E" << "E";
    QTest::newRow("Return, several rows") << false << "FB" << "BF";
}

void TestKeyboardEditing::browserAdds()
{
    QFETCH(bool, doubleClick);
    QFETCH(QString, selected);
    QFETCH(QString, added);

    TEditor editor(QStringLiteral("AB"));
    QVERIFY(editor.started);
    vantorel::TDragListBox *browser = editor.form.fileBrowser;
    QCOMPARE(letters(browser), QStringLiteral("ABCDEF"));
    if (doubleClick) {
        // Through the window system's path, where Qt tells a double-click
        // from two clicks.
        const QPoint at = browser->viewport()->mapTo(&editor.window,
                                                     rowCentre(browser, letters(browser).indexOf(selected)));
        QTest::mouseDClick(editor.window.windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(editor.window.windowHandle(), Qt::LeftButton, {}, at);
    } else {
        selectRows(browser, selected);
        QTest::keyClick(browser, Qt::Key_Return);
    }
    QCOMPARE(letters(editor.form.levelList), QStringLiteral("AB") + added);
    QCOMPARE(editor.game.levelListBytes(), savedLevelList(QStringLiteral("AB") + added));
}

void TestKeyboardEditing::browserMenu_data()
{
    QTest::addColumn<TOpening>("opening");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("added");

    QTest::newRow("right click, Add selected") << TOpening::RightClick << "CE" << "addSelected" << "CE";
    QTest::newRow("Menu key, Add all") << TOpening::MenuKey << "B" << "addAll" << "ABCDEF";
    QTest::newRow("Shift+F10, Add selected") << TOpening::ShiftF10 << "F" << "addSelected" << "F";
}

void TestKeyboardEditing::browserMenu()
{
    QFETCH(TOpening, opening);
    QFETCH(QString, selected);
    QFETCH(QString, entry);
    QFETCH(QString, added);

    TEditor editor(QStringLiteral("A"));
    QVERIFY(editor.started);
    vantorel::TDragListBox *browser = editor.form.fileBrowser;
    selectRows(browser, selected);

    QMenu *menu = openMenu(&editor.window, browser, opening);
    QVERIFY(menu);
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    QCOMPARE(texts, (QStringList{QStringLiteral("Add selected"), QStringLiteral("Add all"), QString(),
                                 QStringLiteral("Copy")}));
    choose(menu, menuEntry(menu, entry));
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(letters(editor.form.levelList), QStringLiteral("A") + added);
    QCOMPARE(editor.game.levelListBytes(), savedLevelList(QStringLiteral("A") + added));
}

// Return and Enter on a focused ">", ">>", "+" or "-" click it, as Space does.
void TestKeyboardEditing::returnClicksButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("saved");

    const QByteArray added = savedLevelList(QStringLiteral("ABD"));
    const QByteArray all = savedLevelList(QStringLiteral("ABABCDEF"));
    const QByteArray newMode = initialLevelList(QStringLiteral("AB")) + "\r\n[Arena]\r\n";
    const QByteArray removed = savedLevelList(QString());
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        const char *name = key == Qt::Key_Return ? "Return" : "Enter";
        QTest::addRow("%s on >", name) << "BAddSel" << int(key) << added;
        QTest::addRow("%s on >>", name) << "BAddAll" << int(key) << all;
        QTest::addRow("%s on +", name) << "BAdd" << int(key) << newMode;
        QTest::addRow("%s on -", name) << "BRemove" << int(key) << removed;
    }
}

void TestKeyboardEditing::returnClicksButtons()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QByteArray, saved);

    TEditor editor(QStringLiteral("AB"));
    QVERIFY(editor.started);
    selectRows(editor.form.fileBrowser, QStringLiteral("D"));
    // What the click on the browser row saved is not what this test is about.
    const QByteArray before = editor.game.levelListBytes();
    QCOMPARE(before, initialLevelList(QStringLiteral("AB")));
    auto *focus = editor.window.findChild<QPushButton *>(button);
    QVERIFY(focus && focus->isEnabled());
    focus->setFocus(Qt::TabFocusReason);
    QVERIFY(focus->hasFocus());
    // "+" asks for the name, "-" whether to remove the game mode.
    TModalAnswer answer(button == u"BAdd" ? TModalAnswer::enter(QStringLiteral("Arena"))
                                          : TModalAnswer::click(QMessageBox::Yes));

    QTest::keyClick(focus, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(answer.answered(), button == u"BAdd" || button == u"BRemove" ? 1 : 0);
    QCOMPARE(editor.game.levelListBytes(), saved);
}

// Ctrl+O anywhere in the window, in a list or in the directory edit itself,
// opens the folder dialog; the folder picked there is the new directory.
// The browse button stays out of the tab order, which the form fixes.
void TestKeyboardEditing::folderDialogByKeyboard_data()
{
    QTest::addColumn<bool>("fromList");
    QTest::newRow("from the level list") << true;
    QTest::newRow("from the directory edit") << false;
}

void TestKeyboardEditing::folderDialogByKeyboard()
{
    QFETCH(bool, fromList);

    TEditor editor(QStringLiteral("AB"));
    QVERIFY(editor.started);
    TGameFolder other;
    other.addLevel("z.qlv", "Z");
    QToolButton *browse = editor.form.directoryEdit->browseButton();
    QVERIFY(browse->toolTip().contains(QStringLiteral("Ctrl+O")));

    QString title;
    TModalAnswer answer([&](QWidget *dialog) {
        title = dialog->windowTitle();
        qobject_cast<QFileDialog *>(dialog)->setDirectory(other.path());
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open),
                          Qt::LeftButton);
    });
    QCOMPARE(browse->focusPolicy(), Qt::NoFocus);
    QWidget *focus = fromList ? static_cast<QWidget *>(editor.form.levelList)
                              : editor.form.directoryEdit->lineEdit();
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(answer.answered(), 1);
    QCOMPARE(title, QStringLiteral("Ferrox2 installation directory"));
    QCOMPARE(editor.form.directoryEdit->text(), other.path());
    QCOMPARE(letters(editor.form.fileBrowser), QStringLiteral("Z"));
    // The list of the folder left behind is as it was.
    QCOMPARE(editor.game.levelListBytes(), initialLevelList(QStringLiteral("AB")));
}

// Entries added later (undo and redo) come first, in a group of their own,
// and keep the shortcut context their owner gave them.
void TestKeyboardEditing::menuTakesEntriesAtTheTop()
{
    QWidget window;
    auto *list = new vantorel::TDragListBox(&window);
    list->rows()->setRows({vantorel::plainRow("one"), vantorel::plainRow("two")});
    vantorel::TListMenu listMenu(list);
    QAction own(QStringLiteral("Own"));
    listMenu.addAction(&own);
    QAction undo(QStringLiteral("Undo"));
    QAction redo(QStringLiteral("Redo"));
    undo.setShortcut(QKeySequence::Undo);
    window.addAction(&undo);
    window.addAction(&redo);

    listMenu.prependActions({&undo, &redo});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QMenu *menu = openMenu(&window, list, TOpening::ShiftF10);
    QVERIFY(menu);
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(texts, (QStringList{QStringLiteral("Undo"), QStringLiteral("Redo"), QStringLiteral("-"),
                                 QStringLiteral("Own")}));
    QCOMPARE(undo.shortcutContext(), Qt::WindowShortcut);
    QVERIFY(undo.isShortcutVisibleInContextMenu());
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

QTEST_MAIN(TestKeyboardEditing)
#include "tst_keyboardediting.moc"
