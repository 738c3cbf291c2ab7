// Changes that other programs make to "LevelList.ini" while the editor is
// open: written in place, by a rename, appended, removed; seen by the
// editor's watch or found by the check before its own write; and two
// editor windows on one folder, editing in turn.

#include "editorwindow.h"
#include "formdriver.h"
#include "modalanswer.h"
#include "windowdriver.h"

#include "history/edithistory.h"

#include <QLineEdit>
#include <QPushButton>
#include <QUndoStack>

#include <cstdio>

using vantorel::MainWindow;

namespace {

const QByteArray Start = "[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n003=c.qlv\r\n\r\n[Race]\r\n001=d.qlv\r\n";
const QByteArray Assault = "[Assault]\r\n001=e.qlv\r\n";

enum class Way { InPlace, Renamed, Appended };

// Another program's write.
void writeOutside(const TGameFolder &folder, Way way, const QByteArray &bytes)
{
    switch (way) {
    case Way::InPlace:
        folder.writeLevelList(bytes);
        break;
    case Way::Renamed: {
        const QString temporary = folder.levelList() + QStringLiteral(".new");
        testfiles::write(temporary, bytes);
        QVERIFY(std::rename(QFile::encodeName(temporary).constData(),
                            QFile::encodeName(folder.levelList()).constData())
                == 0);
        break;
    }
    case Way::Appended: {
        QFile file(folder.levelList());
        QVERIFY(file.open(QIODevice::Append));
        file.write(bytes.mid(folder.levelListBytes().size()));
        break;
    }
    }
}

// Rows b and c selected with the keys, c holding the focus.
void selectBAndC(MainWindow &w)
{
    const TFormDriver form(w);
    form.levelList->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.levelList, Qt::Key_Down);
    QTest::keyClick(form.levelList, Qt::Key_Down, Qt::ShiftModifier);
}

} // namespace

Q_DECLARE_METATYPE(Way)

class TestOutsideChanges : public QObject
{
    Q_OBJECT

private slots:
    void reloadsQuietly_data();
    void reloadsQuietly();
    void removedFile_data();
    void removedFile();
    void writeTakesInOutsideChange_data();
    void writeTakesInOutsideChange();
    void undoKeepsOutsideChange();
    void failedChangeMeetsOutsideChange_data();
    void failedChangeMeetsOutsideChange();
    void twoWindowsEditInTurn();
};

void TestOutsideChanges::reloadsQuietly_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QByteArray>("outside");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QByteArray>("afterDelete");

    const QByteArray rewritten = "[CTF]\r\n001=a.qlv\r\n002=f.qlv\r\n003=b.qlv\r\n004=c.qlv\r\n\r\n" + Assault;
    const QString rewrittenShown =
        QStringLiteral("on [Assault|CTF*] [a.qlv <A>|f.qlv <F>|b.qlv <B>*|>c.qlv <C>*] @0");
    const QByteArray rewrittenDeleted = Assault + "\r\n[CTF]\r\n001=a.qlv\r\n002=f.qlv\r\n";
    QTest::newRow("in place") << Way::InPlace << rewritten << rewrittenShown << rewrittenDeleted;
    QTest::newRow("by rename") << Way::Renamed << rewritten << rewrittenShown << rewrittenDeleted;
    QTest::newRow("appended") << Way::Appended << Start + "\r\n" + Assault
                              << QStringLiteral("on [Assault|CTF*|Race] [a.qlv <A>|b.qlv <B>*|>c.qlv <C>*] @0")
                              << "[Race]\r\n001=d.qlv\r\n\r\n" + Assault + "\r\n[CTF]\r\n001=a.qlv\r\n";
}

// The window shows the new content at once, keeping the game mode and the
// selection, asks nothing and writes nothing; the next change goes onto it.
void TestOutsideChanges::reloadsQuietly()
{
    QFETCH(Way, way);
    QFETCH(QByteArray, outside);
    QFETCH(QString, expected);
    QFETCH(QByteArray, afterDelete);

    TModalAnswer answer(QList<TModalAnswer::Answer>{});
    TEditorWindow editor(Start);
    MainWindow &w = editor.window;
    const TFormDriver &form = editor.form;
    selectBAndC(w);
    writeOutside(editor.folder, way, outside);
    QTRY_COMPARE(shown(w), expected);
    QCOMPARE(editor.folder.levelListBytes(), outside);
    QCOMPARE(answer.answered(), 0);
    QCOMPARE(w.editHistory()->count(), 0);

    QTest::keyClick(form.levelList, Qt::Key_Delete);
    QCOMPARE(editor.folder.levelListBytes(), afterDelete);
    // A second outside write is seen as well: the watch outlives a rename.
    writeOutside(editor.folder, Way::InPlace, Start);
    QTRY_COMPARE(form.levelList->count(), 3);
    QCOMPARE(form.gameModeBox->count(), 2);
}

void TestOutsideChanges::removedFile_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("removed") << false;
    QTest::newRow("replaced by a folder") << true;
}

// Shown as a folder without "LevelList.ini"; nothing is written, not even
// at the close.
void TestOutsideChanges::removedFile()
{
    QFETCH(bool, folder);

    TModalAnswer answer(QList<TModalAnswer::Answer>{});
    TEditorWindow editor(Start);
    MainWindow &w = editor.window;
    const TFormDriver &form = editor.form;
    QVERIFY(QFile::remove(editor.folder.levelList()));
    if (folder)
        QVERIFY(QDir().mkdir(editor.folder.levelList()));
    QTRY_COMPARE(shown(w), QStringLiteral("off [] [] @0"));
    QVERIFY(form.addGameModeButton->isEnabled());
    QVERIFY(!form.removeGameModeButton->isEnabled());
    QVERIFY(!form.levelList->isEnabled());
    QVERIFY(w.close());
    QCOMPARE(QFileInfo(editor.folder.levelList()).isDir(), folder);
    QCOMPARE(QFileInfo::exists(editor.folder.levelList()), folder);
    QCOMPARE(answer.answered(), 0);
}

void TestOutsideChanges::writeTakesInOutsideChange_data()
{
    QTest::addColumn<QByteArray>("outside");
    QTest::addColumn<QByteArray>("merged");
    QTest::addColumn<QString>("mergedShown");

    QTest::newRow("another game mode") << Start + "\r\n" + Assault
                                       << "[Race]\r\n001=d.qlv\r\n\r\n" + Assault + "\r\n[CTF]\r\n001=a.qlv\r\n"
                                       << QStringLiteral("on [Assault|CTF*|Race] [>a.qlv <A>*] @0");
    // The user's action wins over the other program's change of the same
    // game mode; that program's other changes stay.
    QTest::newRow("the same game mode") << QByteArray("[CTF]\r\n001=e.qlv\r\n\r\n[Race]\r\n001=f.qlv\r\n")
                                        << QByteArray("[Race]\r\n001=f.qlv\r\n\r\n[CTF]\r\n001=a.qlv\r\n")
                                        << QStringLiteral("on [CTF*|Race] [>a.qlv <A>*] @0");
}

// Written before the watch has told of it: the check before the write
// takes it in, and Ctrl+Z goes back to the other program's file.
void TestOutsideChanges::writeTakesInOutsideChange()
{
    QFETCH(QByteArray, outside);
    QFETCH(QByteArray, merged);
    QFETCH(QString, mergedShown);

    TEditorWindow editor(Start);
    MainWindow &w = editor.window;
    const TFormDriver &form = editor.form;
    selectBAndC(w);
    editor.folder.writeLevelList(outside);
    QTest::keyClick(form.levelList, Qt::Key_Delete);
    QCOMPARE(editor.folder.levelListBytes(), merged);
    QCOMPARE(shown(w), mergedShown);

    undo(w);
    QCOMPARE(editor.folder.levelListBytes(), outside);
    redo(w);
    QCOMPARE(editor.folder.levelListBytes(), merged);
}

// An undo after another program's change puts back only the step's own
// change.
void TestOutsideChanges::undoKeepsOutsideChange()
{
    TEditorWindow editor(Start);
    MainWindow &w = editor.window;
    const TFormDriver &form = editor.form;
    selectBAndC(w);
    QTest::keyClick(form.levelList, Qt::Key_Delete);
    const QByteArray deleted = "[Race]\r\n001=d.qlv\r\n\r\n[CTF]\r\n001=a.qlv\r\n";
    QCOMPARE(editor.folder.levelListBytes(), deleted);
    writeOutside(editor.folder, Way::Appended, deleted + "\r\n" + Assault);
    QTRY_COMPARE(shown(w), QStringLiteral("on [Assault|CTF*|Race] [>a.qlv <A>*] @0"));

    undo(w);
    QCOMPARE(editor.folder.levelListBytes(),
             "[Race]\r\n001=d.qlv\r\n\r\n" + Assault + "\r\n[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n003=c.qlv\r\n");
    QCOMPARE(shown(w), QStringLiteral("on [Assault|CTF*|Race] [a.qlv <A>|b.qlv <B>*|>c.qlv <C>*] @0"));
    redo(w, true);
    QCOMPARE(editor.folder.levelListBytes(), "[Race]\r\n001=d.qlv\r\n\r\n" + Assault + "\r\n[CTF]\r\n001=a.qlv\r\n");
}

void TestOutsideChanges::failedChangeMeetsOutsideChange_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<QString>("keptShown");

    const QByteArray outside = "[CTF]\r\n001=a.qlv\r\n\r\n[Race]\r\n001=e.qlv\r\n";
    // Our six rows after the other program's a: its removal of b and c stays.
    QByteArray mine = "[Race]\r\n001=e.qlv\r\n\r\n[CTF]\r\n001=a.qlv\r\n";
    for (const char letter : QByteArray("abcdef"))
        mine += QByteArray::number(letter - 'a' + 2).rightJustified(3, '0') + '=' + letter + ".qlv\r\n";
    QTest::newRow("keep mine") << QMessageBox::Yes << mine
                               << QStringLiteral("on [CTF*|Race] [a.qlv <A>|a.qlv <A>|b.qlv "
                                                 "<B>|c.qlv <C>|d.qlv <D>|e.qlv <E>|f.qlv <F>] @0");
    QTest::newRow("take the file") << QMessageBox::No << outside << QStringLiteral("on [CTF*|Race] [a.qlv <A>] @0");
}

// A change that could not be written, and then another program's change:
// a question naming the file asks which to keep.
void TestOutsideChanges::failedChangeMeetsOutsideChange()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QByteArray, kept);
    QFETCH(QString, keptShown);

    TEditorWindow editor(Start);
    MainWindow &w = editor.window;
    const TFormDriver &form = editor.form;
    {
        TModalAnswer error(TModalAnswer::click(QMessageBox::Ok));
        const testfiles::TFileSizeLimit fullDisk(Start.size() + 20);
        QTest::mouseClick(form.addAllButton, Qt::LeftButton);
        QCOMPARE(error.answered(), 1);
    }
    QCOMPARE(editor.folder.levelListBytes(), Start);

    TShownBox question;
    TModalAnswer choice(TModalAnswer::click(answer, &question));
    editor.folder.writeLevelList("[CTF]\r\n001=a.qlv\r\n\r\n[Race]\r\n001=e.qlv\r\n");
    QTRY_COMPARE(choice.answered(), 1);
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.title, QStringLiteral("Vantorel"));
    QVERIFY2(question.text.contains(QStringLiteral("\"%1\"").arg(editor.folder.levelList())),
             qPrintable(question.text));
    QTRY_COMPARE(shown(w), keptShown);
    QCOMPARE(editor.folder.levelListBytes(), kept);
    QVERIFY(w.close());
    QCOMPARE(editor.folder.levelListBytes(), kept);
    QCOMPARE(choice.answered(), 1);
}

// Two windows on one folder: each change reaches the other, none is lost,
// and neither window's close writes over the other's remembered directory.
void TestOutsideChanges::twoWindowsEditInTurn()
{
    TSettingsFile settings;
    TEditorWindow editor(Start, &settings);
    MainWindow &a = editor.window;
    const TFormDriver &formA = editor.form;
    MainWindow b;
    const TFormDriver formB(b);
    QVERIFY(editor.start(b, settings));

    // A adds e to CTF; B sees it.
    activate(a);
    clickRow(formA.fileBrowser, 4);
    QTest::mouseClick(formA.addSelectedButton, Qt::LeftButton);
    QTRY_COMPARE(formB.levelList->count(), 4);

    // B adds a game mode; A sees it.
    {
        activate(b);
        TModalAnswer answer(TModalAnswer::enter(QStringLiteral("Assault")));
        QTest::mouseClick(formB.addGameModeButton, Qt::LeftButton);
        QCOMPARE(answer.answered(), 1);
    }
    QTRY_COMPARE(formA.gameModeBox->count(), 3);

    // Both change another game mode right after each other, before either
    // window has looked again.
    QCOMPARE(formA.gameModeBox->currentText(), QStringLiteral("CTF"));
    activate(b);
    formB.gameModeBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(formB.gameModeBox, Qt::Key_End); // Race
    QCOMPARE(formB.gameModeBox->currentText(), QStringLiteral("Race"));
    activate(a);
    formA.levelList->setFocus(Qt::TabFocusReason);
    QTest::keyClick(formA.levelList, Qt::Key_Down);
    QTest::keyClick(formA.levelList, Qt::Key_Up);
    QTest::keyClick(formA.levelList, Qt::Key_Delete); // a.qlv, the first row
    activate(b);
    clickRow(formB.fileBrowser, 5);
    QTest::mouseClick(formB.addSelectedButton, Qt::LeftButton);

    const QByteArray both = "[Assault]\r\n\r\n[CTF]\r\n001=b.qlv\r\n002=c.qlv\r\n003=e.qlv\r\n\r\n"
                            "[Race]\r\n001=d.qlv\r\n002=f.qlv\r\n";
    QCOMPARE(editor.folder.levelListBytes(), both);
    QTRY_COMPARE(shown(a), QStringLiteral("on [Assault|CTF*|Race] [>b.qlv <B>*|c.qlv <C>|e.qlv <E>] @0"));
    QTRY_COMPARE(shown(b), QStringLiteral("on [Assault|CTF|Race*] [d.qlv <D>|f.qlv <F>] @0"));

    // B goes to another folder; A's close leaves that remembered.
    QTemporaryDir elsewhere;
    typeDirectory(b, elsewhere.path());
    QCOMPARE(settings.bytes(), TSettingsFile::remembering(testfiles::native(elsewhere.path())));
    QVERIFY(a.close());
    QCOMPARE(settings.bytes(), TSettingsFile::remembering(testfiles::native(elsewhere.path())));
    QVERIFY(b.close());
    QCOMPARE(editor.folder.levelListBytes(), both);
}

QTEST_MAIN(TestOutsideChanges)
#include "tst_outsidechanges.moc"
