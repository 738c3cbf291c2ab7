// The commands that rework a whole level list: cut, copy and paste (keys
// and menu entries, the clipboard's text and exact bytes), the find field,
// the orders, duplicates marked and removed, and copying and renaming a
// game mode from the game-mode box's menu. Each checks what
// "LevelList.ini" holds afterwards and what Ctrl+Z gives back.

#include "editorwindow.h"
#include "modalanswer.h"

#include "levels/levellist.h"
#include "levels/listrows.h"
#include "window/form/levellistclipboard.h"
#include "window/rows/rowlistmodel.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

using vantorel::MainWindow;
using vantorel::TDragListBox;

namespace {

// "CTF" is edited; "Race" stands before it and is kept byte for byte.
const QByteArray Race = "[Race]\r\n; ours\r\n001=d.qlv\r\n";

QByteArray section(const QByteArray &name, const QString &letters)
{
    QByteArray text = '[' + name + "]\r\n";
    for (int i = 0; i < letters.size(); ++i)
        text += vantorel::levelKey(i + 1) + '=' + letters.at(i).toLower().toLatin1() + ".qlv\r\n";
    return text;
}

QByteArray initial(const QString &ctf)
{
    return section("CTF", ctf) + "\r\n" + Race;
}

// Every save writes "CTF" last.
QByteArray saved(const QString &ctf)
{
    return ctf.isEmpty() ? Race : Race + "\r\n" + section("CTF", ctf);
}

QString letters(const TDragListBox *list, bool selectedOnly = false)
{
    QString text;
    for (int i = 0; i < list->count(); ++i) {
        if (!selectedOnly || list->isRowSelected(i))
            text += list->rowText(i).at(0).toUpper();
    }
    return text;
}

// Clicks the rows of `wanted`, the first plain, the others with Ctrl.
void selectRows(TDragListBox *list, const QString &wanted)
{
    for (int i = 0; i < wanted.size(); ++i)
        clickRow(list, int(letters(list).indexOf(wanted.at(i))), i == 0 ? Qt::NoModifier : Qt::ControlModifier);
}

QAction *entry(const QMenu *menu, const QString &name)
{
    for (QAction *action : menu->actions()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

// Opens the context menu of `widget` with a right click, as the window
// system delivers it, and clicks the entries `path` (a submenu first).
void chooseFromMenu(MainWindow &w, QWidget *widget, QPoint at, const QStringList &path)
{
    activate(w);
    QTest::mouseClick(w.windowHandle(), Qt::RightButton, {}, widget->mapTo(&w, at));
    for (const QString &name : path) {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY2(menu, qPrintable(name));
        QAction *action = entry(menu, name);
        QVERIFY2(action && action->isEnabled(), qPrintable(name));
        if (action->menu()) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            QTRY_VERIFY(action->menu()->isVisible());
        } else {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        }
    }
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void levelListMenu(MainWindow &w, const QStringList &path)
{
    TDragListBox *list = TFormDriver(w).levelList;
    const int row = std::max(list->currentRow(), 0);
    chooseFromMenu(w, list->viewport(), list->rowRect(row).center(), path);
}

void key(MainWindow &w, QWidget *widget, Qt::Key k, Qt::KeyboardModifiers modifiers = {})
{
    activate(w);
    QTest::keyClick(widget, k, modifiers);
}

void setClipboard(const QString &text, const QByteArray &ours = QByteArray())
{
    auto *data = new QMimeData;
    data->setText(text);
    if (!ours.isNull())
        data->setData(vantorel::TLevelListClipboard::MimeType, ours);
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

class TestListCommands : public QObject
{
    Q_OBJECT

private slots:
    void clipboard_data();
    void clipboard();
    void clipboardHoldsNamesAndBytes();
    void pasteKeepsOnlyLevelsOfTheFolder_data();
    void pasteKeepsOnlyLevelsOfTheFolder();
    void pasteIntoAnotherWindow();
    void browserCopies();
    void order_data();
    void order();
    void shuffle();
    void find();
    void duplicates();
    void copyAndRenameGameMode_data();
    void copyAndRenameGameMode();
    void refusedGameModeNames_data();
    void refusedGameModeNames();
};

void TestListCommands::clipboard_data()
{
    QTest::addColumn<QString>("ctf");
    QTest::addColumn<QString>("script"); // rows clicked by letter (+ with Ctrl), then c x v or their menu entries
    QTest::addColumn<QString>("rows");

    QTest::newRow("Ctrl+C, Ctrl+V after the current row") << "CAB" << "A c v" << "CAAB";
    QTest::newRow("Ctrl+X, Ctrl+V elsewhere") << "CAB" << "C x B v" << "ABC";
    QTest::newRow("several rows keep their order") << "CABD" << "D +C c A v" << "CACDBD";
    QTest::newRow("cut all, paste into the empty list") << "AB" << "A +B x v" << "AB";
    QTest::newRow("menu: Cut, Paste") << "CAB" << "A Cut B Paste" << "CBA";
    QTest::newRow("menu: Copy, Paste") << "CAB" << "B Copy Paste" << "CABB";
}

void TestListCommands::clipboard()
{
    QFETCH(QString, ctf);
    QFETCH(QString, script);
    QFETCH(QString, rows);

    TEditorWindow editor(initial(ctf));
    MainWindow &w = editor.window;
    TDragListBox *list = editor.form.levelList;
    QByteArray beforeLast;
    for (const QString &step : script.split(u' ')) {
        beforeLast = editor.folder.levelListBytes();
        if (step == u"c")
            key(w, list, Qt::Key_C, Qt::ControlModifier);
        else if (step == u"x")
            key(w, list, Qt::Key_X, Qt::ControlModifier);
        else if (step == u"v")
            key(w, list, Qt::Key_V, Qt::ControlModifier);
        else if (step.size() > 1 && step.at(0) != u'+')
            levelListMenu(w, {step.toLower()});
        else
            clickRow(list, int(letters(list).indexOf(step.back())), step.size() > 1 ? Qt::ControlModifier : Qt::NoModifier);
    }
    QCOMPARE(letters(list), rows);
    QCOMPARE(editor.folder.levelListBytes(), saved(rows));
    // The last command is one step.
    undo(w);
    QCOMPARE(editor.folder.levelListBytes(), beforeLast);
}

// The text as shown, one name a line; our own type holds the exact bytes.
void TestListCommands::clipboardHoldsNamesAndBytes()
{
    TEditorWindow editor(initial(QStringLiteral("A")));
    editor.folder.addLevel("caf\xE9.qlv", "Caf\xE9");
    editor.folder.writeLevelList("[CTF]\r\n001=a.qlv\r\n002=caf\xE9.qlv\r\n");
    QTRY_COMPARE(editor.form.levelList->count(), 2);
    MainWindow &w = editor.window;
    selectRows(editor.form.levelList, QStringLiteral("AC"));
    key(w, editor.form.levelList, Qt::Key_C, Qt::ControlModifier);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(data->text(), QString::fromUtf8("a.qlv\ncafé.qlv\n"));
    QCOMPARE(data->data(vantorel::TLevelListClipboard::MimeType), QByteArray("a.qlv\ncaf\xE9.qlv\n"));
    // Copying writes nothing.
    QCOMPARE(editor.folder.levelListBytes(), QByteArray("[CTF]\r\n001=a.qlv\r\n002=caf\xE9.qlv\r\n"));
}

void TestListCommands::pasteKeepsOnlyLevelsOfTheFolder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("ours"); // null: only text, as from another program
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("told"); // empty: no message

    QTest::newRow("text from another program") << "e.qlv\r\n  f.qlv \r\n\r\n" << QByteArray() << "AEF" << "";
    QTest::newRow("our bytes win over the text") << "b.qlv" << QByteArray("c.qlv\n") << "AC" << "";
    QTest::newRow("missing and unstorable names")
        << "" << QByteArray("gone.qlv\nb.qlv\nLevelList.ini\na<b.qlv\n") << "AB"
        << "3 names on the clipboard were not pasted:\n2 are not level files in this directory.\n"
           "1 has a name that \"LevelList.ini\" cannot hold.\n1 level was pasted.";
    QTest::newRow("nothing pastable") << "nothing here" << QByteArray() << "A"
                                      << "1 name on the clipboard was not pasted:\n"
                                         "1 is not a level file in this directory.\n0 levels were pasted.";
}

void TestListCommands::pasteKeepsOnlyLevelsOfTheFolder()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, ours);
    QFETCH(QString, rows);
    QFETCH(QString, told);

    TEditorWindow editor(initial(QStringLiteral("A")));
    MainWindow &w = editor.window;
    clickRow(editor.form.levelList, 0);
    const QByteArray before = editor.folder.levelListBytes();
    setClipboard(text, ours);
    TShownBox box;
    {
        TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok, &box));
        key(w, editor.form.levelList, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(answer.answered(), told.isEmpty() ? 0 : 1);
    }
    QCOMPARE(box.text, told);
    if (!told.isEmpty())
        QCOMPARE(box.title, QStringLiteral("Paste"));
    QCOMPARE(letters(editor.form.levelList), rows);
    QCOMPARE(editor.folder.levelListBytes(), rows == u"A" ? before : saved(rows));
}

// A second window on another folder takes the exact bytes of a name that is
// no UTF-8, which its text would not give back.
void TestListCommands::pasteIntoAnotherWindow()
{
    TEditorWindow first(initial(QStringLiteral("A")));
    first.folder.addLevel("caf\xE9.qlv", "Caf\xE9");
    first.folder.writeLevelList("[CTF]\r\n001=caf\xE9.qlv\r\n");
    QTRY_VERIFY(first.form.levelList->rows()->bytes(0).startsWith("caf"));
    clickRow(first.form.levelList, 0);
    key(first.window, first.form.levelList, Qt::Key_C, Qt::ControlModifier);

    TEditorWindow second("[Other]\r\n001=b.qlv\r\n");
    second.folder.addLevel("caf\xE9.qlv", "Elsewhere");
    clickRow(second.form.levelList, 0);
    key(second.window, second.form.levelList, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(second.folder.levelListBytes(), QByteArray("[Other]\r\n001=b.qlv\r\n002=caf\xE9.qlv\r\n"));
    QCOMPARE(second.form.levelList->rows()->bytes(1), QByteArray("caf\xE9.qlv <Elsewhere>"));
}

// Ctrl+C in the browser copies the file names, whichever part a row shows first.
void TestListCommands::browserCopies()
{
    TEditorWindow editor(initial(QStringLiteral("A")));
    MainWindow &w = editor.window;
    TDragListBox *browser = editor.form.fileBrowser;
    clickRow(browser, 1);
    clickRow(browser, 3, Qt::ControlModifier);
    key(w, browser, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(vantorel::TLevelListClipboard::MimeType),
             QByteArray("b.qlv\nd.qlv\n"));
    // By title first, through the menu entry; the file stays as it was.
    const QByteArray before = editor.folder.levelListBytes();
    QGuiApplication::clipboard()->clear();
    editor.form.filterBox->setCurrentIndex(1);
    emit editor.form.filterBox->activated(1);
    clickRow(browser, 4);
    chooseFromMenu(w, browser->viewport(), browser->rowRect(4).center(), {QStringLiteral("copyBrowserRows")});
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("e.qlv\n"));
    QCOMPARE(editor.folder.levelListBytes(), before);
}

void TestListCommands::order_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("rows");
    // Titles: a.qlv "A" ... but b.qlv is retitled "z" below, so that the
    // orders by file name and by title differ.
    QTest::newRow("by file name") << "sortByFileName" << "ABCDE";
    QTest::newRow("by file name, descending") << "sortByFileNameDescending" << "EDCBA";
    QTest::newRow("by title") << "sortByTitle" << "ACDEB";
    QTest::newRow("by title, descending") << "sortByTitleDescending" << "BEDCA";
    QTest::newRow("reverse") << "reverse" << "AEBDC";
}

void TestListCommands::order()
{
    QFETCH(QString, action);
    QFETCH(QString, rows);

    TEditorWindow editor{QByteArray()};
    editor.folder.addLevel("b.qlv", "z");
    editor.folder.writeLevelList(initial(QStringLiteral("CDBEA")));
    QTRY_COMPARE(letters(editor.form.levelList), QStringLiteral("CDBEA"));
    MainWindow &w = editor.window;
    clickRow(editor.form.levelList, 2);
    const QByteArray before = editor.folder.levelListBytes();
    levelListMenu(w, {QStringLiteral("sort"), action});
    QCOMPARE(letters(editor.form.levelList), rows);
    QCOMPARE(editor.folder.levelListBytes(), saved(rows));
    // The selected row follows its level.
    QCOMPARE(letters(editor.form.levelList, true), QStringLiteral("B"));
    undo(w);
    QCOMPARE(editor.folder.levelListBytes(), before);
    QCOMPARE(letters(editor.form.levelList), QStringLiteral("CDBEA"));
}

void TestListCommands::shuffle()
{
    TEditorWindow editor(initial(QStringLiteral("ABCDEF")));
    MainWindow &w = editor.window;
    const QByteArray before = editor.folder.levelListBytes();
    levelListMenu(w, {QStringLiteral("sort"), QStringLiteral("shuffle")});
    QString rows = letters(editor.form.levelList);
    // The same rows in some order, and the file holds that order; the one
    // order in 720 that is the same writes nothing.
    QString sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, QStringLiteral("ABCDEF"));
    QCOMPARE(editor.folder.levelListBytes(), rows == u"ABCDEF" ? before : saved(rows));
    undo(w);
    QCOMPARE(editor.folder.levelListBytes(), before);
}

// Ctrl+F opens the field; typing finds from the current row on, by name or
// title, ignoring case; F3 and Shift+F3 go on, round the ends; Escape
// closes it and the list has the focus again. Finding writes nothing.
void TestListCommands::find()
{
    TEditorWindow editor{QByteArray()};
    editor.folder.addLevel("castle.qlv", "Keep");
    editor.folder.addLevel("moat.qlv", "Old CASTLE");
    editor.folder.writeLevelList("[CTF]\r\n001=a.qlv\r\n002=castle.qlv\r\n003=b.qlv\r\n004=moat.qlv\r\n");
    QTRY_COMPARE(editor.form.levelList->count(), 4);
    MainWindow &w = editor.window;
    TDragListBox *list = editor.form.levelList;
    clickRow(list, 0);
    const QByteArray before = editor.folder.levelListBytes();

    key(w, list, Qt::Key_F, Qt::ControlModifier);
    auto *field = w.findChild<QLineEdit *>(QStringLiteral("findEdit"));
    QVERIFY(field && field->isVisible());
    QVERIFY(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("cAs"));
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(letters(list, true), QStringLiteral("C"));
    QTest::keyClick(field, Qt::Key_F3);
    QCOMPARE(list->currentRow(), 3); // by its title
    QTest::keyClick(field, Qt::Key_F3);
    QCOMPARE(list->currentRow(), 1); // round past the end
    QTest::keyClick(field, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(list->currentRow(), 3);
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!field->isVisible());
    QVERIFY(list->hasFocus());
    // F3 in the list goes on with the same text.
    key(w, list, Qt::Key_F3);
    QCOMPARE(list->currentRow(), 1);
    // A text in no row leaves the selection and tells so.
    key(w, list, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("zzz"));
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("findStatus"))->text(), QStringLiteral("Not found"));
    QCOMPARE(editor.folder.levelListBytes(), before);
}

// Rows of a level that stands more than once are marked, for the eye and
// for screen readers; "Remove duplicates" keeps each level's first row.
void TestListCommands::duplicates()
{
    TEditorWindow editor(initial(QStringLiteral("ABACBA")));
    MainWindow &w = editor.window;
    TDragListBox *list = editor.form.levelList;
    const QList<bool> marked{true, true, true, false, true, true};
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(list);
    QVERIFY(node);
    for (int row = 0; row < list->count(); ++row) {
        QCOMPARE(list->model()->index(row, 0).data(vantorel::RowDuplicateRole).toBool(), marked.at(row));
        QAccessibleInterface *cell = node->child(row);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Description).contains(QStringLiteral("Duplicate")), marked.at(row));
    }
    clickRow(list, 4);
    const QByteArray before = editor.folder.levelListBytes();
    levelListMenu(w, {QStringLiteral("removeDuplicates")});
    QCOMPARE(letters(list), QStringLiteral("ABC"));
    QCOMPARE(editor.folder.levelListBytes(), saved(QStringLiteral("ABC")));
    QVERIFY(!list->model()->index(0, 0).data(vantorel::RowDuplicateRole).toBool());
    undo(w);
    QCOMPARE(editor.folder.levelListBytes(), before);
    QCOMPARE(letters(list), QStringLiteral("ABACBA"));
}

void TestListCommands::copyAndRenameGameMode_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("modes");

    const QByteArray ctf = "[CTF]\r\n; kept\r\n001=b.qlv\r\n002=a.qlv\r\n";
    // The copy holds the rows shown, written last; the original keeps its bytes.
    QTest::newRow("copy") << "copyGameMode" << "Duel" << ctf + "\r\n" + Race + "\r\n[Duel]\r\n001=b.qlv\r\n002=a.qlv\r\n"
                          << "CTF|Duel*|Race";
    // A rename keeps the section's place and all its lines.
    QTest::newRow("rename") << "renameGameMode" << "Capture" << "[Capture]\r\n; kept\r\n001=b.qlv\r\n002=a.qlv\r\n\r\n" + Race
                            << "Capture*|Race";
    QTest::newRow("rename, case only") << "renameGameMode" << "ctf" << "[ctf]\r\n; kept\r\n001=b.qlv\r\n002=a.qlv\r\n\r\n" + Race
                                       << "ctf*|Race";
}

void TestListCommands::copyAndRenameGameMode()
{
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(QString, modes);

    const QByteArray before = "[CTF]\r\n; kept\r\n001=b.qlv\r\n002=a.qlv\r\n\r\n" + Race;
    TEditorWindow editor(before);
    MainWindow &w = editor.window;
    TModalAnswer::TShownInput asked;
    {
        TModalAnswer answer(TModalAnswer::enter(name, true, &asked));
        chooseFromMenu(w, editor.form.gameModeBox, editor.form.gameModeBox->rect().center(), {action});
        QCOMPARE(answer.answered(), 1);
    }
    QCOMPARE(asked.title, action == u"copyGameMode" ? QStringLiteral("Copy game mode") : QStringLiteral("Rename game mode"));
    QCOMPARE(asked.text, action == u"copyGameMode" ? QString() : QStringLiteral("CTF"));
    QCOMPARE(editor.folder.levelListBytes(), file);
    QVERIFY2(shown(w).startsWith(QStringLiteral("on [") + modes + QStringLiteral("] [b.qlv <B>|a.qlv <A>]")), qPrintable(shown(w)));
    undo(w);
    QCOMPARE(editor.folder.levelListBytes(), before);
    QVERIFY2(shown(w).startsWith(QStringLiteral("on [CTF*|Race] [b.qlv <B>|a.qlv <A>]")), qPrintable(shown(w)));
}

void TestListCommands::refusedGameModeNames_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    const QString exists = QStringLiteral("The game mode \"%1\" already exists.");
    for (const QString &action : {QStringLiteral("copyGameMode"), QStringLiteral("renameGameMode")}) {
        const QByteArray a = action.toLatin1();
        QTest::newRow(a + ", empty") << action << "" << "A name is needed.";
        QTest::newRow(a + ", exists") << action << "Race" << exists.arg(QStringLiteral("Race"));
        QTest::newRow(a + ", exists but for case") << action << "RACE" << exists.arg(QStringLiteral("RACE"));
        QTest::newRow(a + ", comment") << action << ";x" << "A game mode name cannot begin with \";\".";
    }
    QTest::newRow("copy onto itself") << "copyGameMode" << "ctf" << exists.arg(QStringLiteral("ctf"));
}

void TestListCommands::refusedGameModeNames()
{
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(QString, message);

    const QByteArray before = initial(QStringLiteral("BA"));
    TEditorWindow editor(before);
    MainWindow &w = editor.window;
    TShownBox box;
    {
        TModalAnswer answer({TModalAnswer::enter(name), TModalAnswer::click(QMessageBox::Ok, &box)});
        chooseFromMenu(w, editor.form.gameModeBox, editor.form.gameModeBox->rect().center(), {action});
        QCOMPARE(answer.answered(), 2);
    }
    QCOMPARE(box.text, message);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(editor.folder.levelListBytes(), before);
    QVERIFY2(shown(w).startsWith(QStringLiteral("on [CTF*|Race]")), qPrintable(shown(w)));
}

QTEST_MAIN(TestListCommands)
#include "tst_listcommands.moc"
