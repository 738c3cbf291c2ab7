// Undo and redo with the keys a user types: every route that writes
// "LevelList.ini" gives back the file's exact bytes and the window's view.
//
// The drag function runs on xcb under Xvfb (see CMakeLists.txt) and skips
// elsewhere.

#include "editorwindow.h"
#include "formdriver.h"
#include "fulldisk.h"
#include "modalanswer.h"

#include "history/edithistory.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

#include <functional>

using vantorel::MainWindow;

namespace {

// Comments and a level that is not there: a save drops them, an undo
// gives them back.
const QByteArray HandMade = "; kept by hand\r\n"
                            "[CTF]\r\n"
                            "; opening levels\r\n"
                            "001=a.qlv\r\n"
                            "002=missing.qlv\r\n"
                            "003=b.qlv\r\n"
                            "004=c.qlv\r\n"
                            "\r\n"
                            "[Race]\r\n"
                            "001=d.qlv\r\n";

using Step = std::function<void(MainWindow &)>;

int browserRow(const MainWindow &w, const QString &text)
{
    const TFormDriver form(w);
    const QAbstractItemModel *rows = form.fileBrowser->model();
    return rows->match(rows->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly).value(0).row();
}

const vantorel::TEditHistory &history(const MainWindow &w)
{
    return *w.editHistory();
}

const QAction *undoAction(const MainWindow &w)
{
    return w.findChild<QAction *>(QStringLiteral("undo"));
}

} // namespace

class TestUndoRedo : public QObject
{
    Q_OBJECT

private slots:
    void everyRoute_data();
    void everyRoute();
    void viewComesBack();
    void writeWithoutChangeMakesNoStep();
    void failedUndoCanBeTriedAgain();
    void undoOfTheFirstGameMode();
    void undoDropsAChangeNotWritten();
    void oldestStepsGo();
    void largeFilesKeepFewerSteps();
    void moveIsOneStep();
};

void TestUndoRedo::everyRoute_data()
{
    QTest::addColumn<Step>("prepare");
    QTest::addColumn<Step>("act");

    const Step nothing = [](MainWindow &) {};
    QTest::newRow(">") << Step([](MainWindow &w) {
        const TFormDriver form(w);
        clickRow(form.fileBrowser, browserRow(w, QStringLiteral("e.qlv <E>")));
    }) << Step([](MainWindow &w) { QTest::mouseClick(TFormDriver(w).addSelectedButton, Qt::LeftButton); });
    QTest::newRow(">>") << nothing << Step([](MainWindow &w) {
        QTest::mouseClick(TFormDriver(w).addAllButton, Qt::LeftButton);
    });
    QTest::newRow("Delete") << Step([](MainWindow &w) {
        const TFormDriver form(w);
        form.levelList->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form.levelList, Qt::Key_Down);
    }) << Step([](MainWindow &w) { QTest::keyClick(TFormDriver(w).levelList, Qt::Key_Delete); });
    QTest::newRow("plain click") << Step([](MainWindow &w) {
        const TFormDriver form(w);
        form.levelList->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form.levelList, Qt::Key_Space);
    }) << Step([](MainWindow &w) { clickRow(TFormDriver(w).levelList, 0); });
    QTest::newRow("new game mode") << nothing << Step([](MainWindow &w) {
        const TFormDriver form(w);
        TModalAnswer answer(TModalAnswer::enter(QStringLiteral("Assault")));
        QTest::mouseClick(form.addGameModeButton, Qt::LeftButton);
        QCOMPARE(answer.answered(), 1);
    });
    QTest::newRow("removed game mode") << nothing << Step([](MainWindow &w) {
        const TFormDriver form(w);
        TModalAnswer answer(TModalAnswer::click(QMessageBox::Yes));
        QTest::mouseClick(form.removeGameModeButton, Qt::LeftButton);
        QCOMPARE(answer.answered(), 1);
    });
}

// Ctrl+Z gives back the bytes the write replaced, Ctrl+Shift+Z and Ctrl+Y
// the bytes it wrote, each with what the window showed then.
void TestUndoRedo::everyRoute()
{
    QFETCH(Step, prepare);
    QFETCH(Step, act);

    TEditorWindow editor(HandMade);
    MainWindow &w = editor.window;
    prepare(w);
    const QString before = shown(w);
    act(w);
    const QByteArray after = editor.folder.levelListBytes();
    const QString afterShown = shown(w);
    QVERIFY(after != HandMade);
    QCOMPARE(history(w).count(), 1);

    undo(w);
    QCOMPARE(editor.folder.levelListBytes(), HandMade);
    QCOMPARE(shown(w), before);
    QVERIFY(!undoAction(w)->isEnabled());

    redo(w);
    QCOMPARE(editor.folder.levelListBytes(), after);
    QCOMPARE(shown(w), afterShown);

    undo(w);
    QCOMPARE(editor.folder.levelListBytes(), HandMade);
    redo(w, true);
    QCOMPARE(editor.folder.levelListBytes(), after);
    QCOMPARE(shown(w), afterShown);
    // Nothing more to redo.
    redo(w, true);
    QCOMPARE(editor.folder.levelListBytes(), after);
}

// The game mode, the selection, the row with the focus and the scroll
// position come back with the rows.
void TestUndoRedo::viewComesBack()
{
    QByteArray race = "[Race]\r\n";
    for (int i = 1; i <= 60; ++i)
        race += QByteArray::number(i).rightJustified(3, '0') + '=' + char('a' + i % 6) + ".qlv\r\n";
    TEditorWindow editor("[CTF]\r\n001=a.qlv\r\n\r\n" + race);
    MainWindow &w = editor.window;
    const TFormDriver &form = editor.form;
    form.gameModeBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.gameModeBox, Qt::Key_Down); // Race
    QCOMPARE(form.levelList->count(), 60);
    form.levelList->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.levelList, Qt::Key_End);
    QTest::keyClick(form.levelList, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(form.levelList, Qt::Key_Up, Qt::ShiftModifier);
    QVERIFY(form.levelList->verticalScrollBar()->value() > 0);
    const QString before = shown(w);

    QTest::keyClick(form.levelList, Qt::Key_Delete);
    QCOMPARE(form.levelList->count(), 57);
    // Look at another game mode before going back.
    QTest::keyClick(form.gameModeBox, Qt::Key_Up);
    QCOMPARE(form.gameModeBox->currentText(), QStringLiteral("CTF"));

    undo(w);
    QCOMPARE(editor.folder.levelListBytes(), "[CTF]\r\n001=a.qlv\r\n\r\n" + race);
    QCOMPARE(shown(w), before);
}

void TestUndoRedo::writeWithoutChangeMakesNoStep()
{
    const QByteArray written = "[Race]\r\n001=d.qlv\r\n\r\n[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n";
    TEditorWindow editor(written);
    MainWindow &w = editor.window;
    const TFormDriver &form = editor.form;
    clickRow(form.levelList, 1);
    QTest::mouseClick(form.addSelectedButton, Qt::LeftButton); // nothing selected in the browser
    QCOMPARE(editor.folder.levelListBytes(), written);
    QCOMPARE(history(w).count(), 0);
    QVERIFY(!undoAction(w)->isEnabled());
    undo(w);
    QCOMPARE(editor.folder.levelListBytes(), written);
}

// An undo that cannot write shows the error dialog; the step stays, and
// the next Ctrl+Z does it.
void TestUndoRedo::failedUndoCanBeTriedAgain()
{
    QByteArray big = "[CTF]\r\n";
    for (int i = 1; i <= 600; ++i)
        big += QByteArray::number(i).rightJustified(3, '0') + "=a.qlv\r\n";
    TEditorWindow editor(big);
    MainWindow &w = editor.window;
    const TFormDriver &form = editor.form;
    form.levelList->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.levelList, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.levelList, Qt::Key_Delete);
    QCOMPARE(editor.folder.levelListBytes(), QByteArray());
    const QString emptied = shown(w);

    TShownBox box;
    {
        TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok, &box));
        const TFullDisk fullDisk(w, 4096);
        undo(w);
        QCOMPARE(answer.answered(), 1);
    }
    QVERIFY2(box.text.startsWith(QStringLiteral("Stream write error.\n")), qPrintable(box.text));
    QCOMPARE(editor.folder.levelListBytes(), QByteArray());
    QCOMPARE(shown(w), emptied);
    QCOMPARE(history(w).index(), 1);

    undo(w);
    QCOMPARE(editor.folder.levelListBytes(), big);
    QCOMPARE(form.levelList->count(), 600);
}

// The file did not exist before the first game mode: Ctrl+Z removes it
// again, Ctrl+Y makes it anew.
void TestUndoRedo::undoOfTheFirstGameMode()
{
    TEditorWindow editor{QByteArray()};
    MainWindow &w = editor.window;
    const TFormDriver &form = editor.form;
    QCOMPARE(shown(w), QStringLiteral("off [] [] @0"));
    {
        TModalAnswer answer({TModalAnswer::click(QMessageBox::Yes), TModalAnswer::enter(QStringLiteral("CTF"))});
        QTest::mouseClick(form.addGameModeButton, Qt::LeftButton);
        QCOMPARE(answer.answered(), 2);
    }
    QCOMPARE(editor.folder.levelListBytes(), QByteArray("[CTF]\r\n"));

    undo(w);
    QVERIFY(!editor.folder.hasLevelList());
    QCOMPARE(shown(w), QStringLiteral("off [] [] @0"));
    QVERIFY(form.addGameModeButton->isEnabled());
    redo(w, true);
    QCOMPARE(editor.folder.levelListBytes(), QByteArray("[CTF]\r\n"));
    QCOMPARE(shown(w), QStringLiteral("on [CTF*] [] @0"));
}

// A change that a failed save left waiting is what Ctrl+Z takes back: the
// window shows the file again, and the close writes nothing.
void TestUndoRedo::undoDropsAChangeNotWritten()
{
    TEditorWindow editor(HandMade);
    MainWindow &w = editor.window;
    const TFormDriver &form = editor.form;
    const QString before = shown(w);
    {
        TModalAnswer error(TModalAnswer::click(QMessageBox::Ok));
        const TFullDisk fullDisk(w, HandMade.size() + 20);
        QTest::mouseClick(form.addAllButton, Qt::LeftButton);
        QCOMPARE(error.answered(), 1);
    }
    QCOMPARE(form.levelList->count(), 9);
    QVERIFY(undoAction(w)->isEnabled());

    undo(w);
    QCOMPARE(shown(w), before);
    QVERIFY(!undoAction(w)->isEnabled());
    QVERIFY(w.close());
    QCOMPARE(editor.folder.levelListBytes(), HandMade);
}

// The history keeps the last MaxSteps steps.
void TestUndoRedo::oldestStepsGo()
{
    TEditorWindow editor("[CTF]\r\n");
    MainWindow &w = editor.window;
    const TFormDriver &form = editor.form;
    clickRow(form.fileBrowser, 0);
    const int steps = vantorel::TEditHistory::MaxSteps + 2;
    QByteArray afterTwo;
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseClick(form.addSelectedButton, Qt::LeftButton);
        if (i == 2)
            afterTwo = editor.folder.levelListBytes();
    }
    QCOMPARE(form.levelList->count(), steps);
    QCOMPARE(history(w).count(), vantorel::TEditHistory::MaxSteps);
    for (int i = 0; i < steps; ++i)
        undo(w);
    QCOMPARE(editor.folder.levelListBytes(), afterTwo);
    QCOMPARE(form.levelList->count(), 2);
}

// Steps of a large file go first by their bytes: each holds the file, and
// the history keeps about MaxBytes of them.
void TestUndoRedo::largeFilesKeepFewerSteps()
{
    // Another game mode, after CTF in the box, holds the bulk.
    QByteArray bulk = "[CTF]\r\n\r\n[Other]\r\n";
    for (int i = 0; bulk.size() < 4 * 1024 * 1024; ++i)
        bulk += "k" + QByteArray::number(i) + "=some value of the other program\r\n";
    TEditorWindow editor(bulk);
    MainWindow &w = editor.window;
    const TFormDriver &form = editor.form;
    clickRow(form.fileBrowser, 0);
    const int presses = 20;
    QByteArrayList files;
    for (int i = 0; i < presses; ++i) {
        QTest::mouseClick(form.addSelectedButton, Qt::LeftButton);
        files.append(editor.folder.levelListBytes());
    }
    // Each step shares its "before" with the "after" of the one before.
    const int kept = history(w).count();
    QVERIFY2(kept < presses && (kept + 1) * qsizetype(bulk.size()) <= vantorel::TEditHistory::MaxBytes,
             qPrintable(QString::number(kept)));
    QVERIFY(kept >= 10);
    for (int i = 0; i < kept + 1; ++i)
        undo(w);
    QCOMPARE(editor.folder.levelListBytes(), files.at(presses - kept - 1));
    QCOMPARE(form.levelList->count(), presses - kept);
}

// A drag within the list is one write, at the drag's end (the copy the
// drop made, without the original); Ctrl+Z takes back the move as a whole.
void TestUndoRedo::moveIsOneStep()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("drags drop on xcb only");
    const QByteArray list = "[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n003=c.qlv\r\n004=d.qlv\r\n";
    TEditorWindow editor(list);
    MainWindow &w = editor.window;
    const TFormDriver &form = editor.form;
    vantorel::TDragListBox *rows = form.levelList;
    const QPoint from = rows->rowRect(3).center();
    const QPoint to = rows->rowRect(0).center();
    QTimer::singleShot(50, rows, [=] { QTest::mouseMove(rows->viewport(), to + QPoint(3, 0)); });
    QTimer::singleShot(150, rows, [=] { QTest::mouseMove(rows->viewport(), to); });
    QTimer::singleShot(300, rows, [=] { QTest::mouseRelease(rows->viewport(), Qt::LeftButton, {}, to); });
    QTest::mousePress(rows->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(rows->viewport(), from + QPoint(0, 6));
    QTRY_COMPARE(editor.folder.levelListBytes(),
                 QByteArray("[CTF]\r\n001=a.qlv\r\n002=d.qlv\r\n003=b.qlv\r\n004=c.qlv\r\n"));
    QCOMPARE(history(w).count(), 1);

    undo(w);
    QCOMPARE(editor.folder.levelListBytes(), list);
    QCOMPARE(form.levelList->count(), 4);
}

QTEST_MAIN(TestUndoRedo)
#include "tst_undoredo.moc"
