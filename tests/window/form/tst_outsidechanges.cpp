// Changes that other programs make to "LevelList.ini" while the editor is
// open: written in place, by a rename, appended, removed; seen by the
// editor's watch or found by the check before its own write; and two
// editor windows on one folder, editing in turn.

#include "editorwindow.h"
#include "formdriver.h"
#include "fulldisk.h"
#include "modalanswer.h"
#include "windowdriver.h"

#include "history/edithistory.h"
#include "levels/bytetext.h"
#include "levels/levellist.h"
#include "storage/inidocument.h"

#include <QLineEdit>
#include <QPushButton>
#include <QUndoStack>

#include <QTimer>

#include <cstdio>
#include <functional>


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
        QVERIFY(testfiles::renameOver(temporary, folder.levelList()));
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

// The rows "LevelList.ini" holds for the game mode the window shows, as
// the window would list them.
QStringList rowsOnDisk(const TEditorWindow &editor)
{
    const std::unique_ptr<vantorel::TIniDocument> doc =
        vantorel::TIniDocument::parse(QByteArray(), editor.folder.levelListBytes());
    QByteArrayList entries;
    vantorel::loadLevelList(*doc, editor.folder.native(), vantorel::typedBytes(TFormDriver(editor.window).gameModeBox->currentText()),
                            entries);
    QStringList rows;
    for (const QByteArray &entry : std::as_const(entries))
        rows.append(QString::fromUtf8(entry));
    return rows;
}

QStringList rowsShown(const MainWindow &w)
{
    QStringList rows;
    for (int i = 0; i < TFormDriver(w).levelList->count(); ++i)
        rows.append(TFormDriver(w).levelList->rowText(i));
    return rows;
}

// When an outside write comes in the course of a drag.
enum class Moment { BeforePress, DuringDrag, BetweenDropAndEnd, BeforeUndo, BeforeRedo };

// A drag by hand from row `row` of `source` onto row `onto` of the level
// list (or Escape over it): a press and a move of 6 pixels start it, the
// moves over the target and the release come from timers, as they run in
// the drag's own event loop. `during` runs while the pointer rests there.
void dragByHand(vantorel::TDragListBox *source, int row, vantorel::TDragListBox *list, int onto, bool escape,
                const std::function<void()> &during)
{
    const QPoint from = source->rowRect(row).center();
    const QPoint to = list->rowRect(onto).center();
    QWidget *target = list->viewport();
    QTimer::singleShot(50, target, [=] { QTest::mouseMove(target, to + QPoint(3, 0)); });
    QTimer::singleShot(150, target, [=] {
        QTest::mouseMove(target, to);
        during();
    });
    QTimer::singleShot(400, target, [=] {
        if (escape)
            QTest::keyClick(target, Qt::Key_Escape);
        else
            QTest::mouseRelease(target, Qt::LeftButton, {}, to);
    });
    QTest::mousePress(source->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(source->viewport(), from + QPoint(0, 6));
}

const QByteArray Five = "[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n003=c.qlv\r\n004=d.qlv\r\n005=e.qlv\r\n\r\n"
                        "[Race]\r\n001=f.qlv\r\n";

} // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Moment)
using Outside = std::function<void(const TGameFolder &)>;
Q_DECLARE_METATYPE(Outside)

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
    void dragMeetsOutsideChange_data();
    void dragMeetsOutsideChange();
    void undoMeetsOutsideChange_data();
    void undoMeetsOutsideChange();
    void undoOfASaveOntoAGoneFile();
    void saveDuringAnInPlaceWrite_data();
    void saveDuringAnInPlaceWrite();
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
        const TFullDisk fullDisk(w, Start.size() + 20);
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

void TestOutsideChanges::dragMeetsOutsideChange_data()
{
    QTest::addColumn<Moment>("moment");
    QTest::addColumn<bool>("fromBrowser");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<int>("steps"); // undo steps the drag made
    QTest::addColumn<QByteArray>("dragged");
    QTest::addColumn<QByteArray>("undone");
    QTest::addColumn<QByteArray>("redone");

    // Row a dragged onto d; another program takes e out of CTF.
    const QByteArray moved = "[Race]\r\n001=f.qlv\r\n\r\n[CTF]\r\n001=b.qlv\r\n002=c.qlv\r\n003=d.qlv\r\n004=a.qlv\r\n";
    const QByteArray outside = QByteArray(Five).replace("005=e.qlv\r\n", "");
    const QByteArray merged = "[Race]\r\n001=f.qlv\r\n\r\n[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n003=c.qlv\r\n004=d.qlv\r\n";
    QTest::newRow("before the press") << Moment::BeforePress << false << false << 1 << moved << outside << moved;
    QTest::newRow("during the drag") << Moment::DuringDrag << false << false << 1 << moved << outside << moved;
    QTest::newRow("between the drop and its end")
        << Moment::BetweenDropAndEnd << false << false << 1 << moved << outside << moved;
    QTest::newRow("before undo") << Moment::BeforeUndo << false << false << 1
                                 << moved + "005=e.qlv\r\n" << merged << moved;
    QTest::newRow("before redo") << Moment::BeforeRedo << false << false << 1 << moved + "005=e.qlv\r\n" << Five
                                 << moved;
    QTest::newRow("Escape during the drag") << Moment::DuringDrag << false << true << 1 << merged << outside
                                            << merged;
    QTest::newRow("from the browser, during the drag")
        << Moment::DuringDrag << true << false << 1
        << QByteArray("[Race]\r\n001=f.qlv\r\n\r\n[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n003=c.qlv\r\n004=d.qlv\r\n"
                      "005=f.qlv\r\n")
        << outside
        << QByteArray("[Race]\r\n001=f.qlv\r\n\r\n[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n003=c.qlv\r\n004=d.qlv\r\n"
                      "005=f.qlv\r\n");
}

// An outside write at any moment of a drag, its undo or its redo: every
// write goes onto what the other program wrote, and after each the window
// lists exactly the rows the file holds for the game mode it shows.
void TestOutsideChanges::dragMeetsOutsideChange()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("drags drop on xcb only");
    QFETCH(Moment, moment);
    QFETCH(bool, fromBrowser);
    QFETCH(bool, escape);
    QFETCH(int, steps);
    QFETCH(QByteArray, dragged);
    QFETCH(QByteArray, undone);
    QFETCH(QByteArray, redone);

    TModalAnswer answer(QList<TModalAnswer::Answer>{});
    TEditorWindow editor(Five);
    MainWindow &w = editor.window;
    // Another program's rename of a file without e over the file.
    const auto takeOutE = [&editor] {
        writeOutside(editor.folder, Way::Renamed, editor.folder.levelListBytes().replace("005=e.qlv\r\n", ""));
    };
    const auto checkShown = [&] { QCOMPARE(rowsShown(w), rowsOnDisk(editor)); };

    if (moment == Moment::BeforePress)
        takeOutE();
    QMetaObject::Connection afterDrop;
    if (moment == Moment::BetweenDropAndEnd) {
        // After the window's own handler of the drop, before the drag ends.
        // A move is written only at the drag's end: the file holds no
        // copy of the row in between.
        afterDrop = connect(TFormDriver(w).levelList, &vantorel::TDragListBox::dragDrop, this, [&] {
            QCOMPARE(editor.folder.levelListBytes(), Five);
            takeOutE();
        });
    }
    const auto during = [&] {
        if (moment == Moment::DuringDrag)
            takeOutE();
    };
    if (fromBrowser)
        dragByHand(TFormDriver(w).fileBrowser, 5, TFormDriver(w).levelList, 3, escape, during);
    else
        dragByHand(TFormDriver(w).levelList, 0, TFormDriver(w).levelList, 3, escape, during);
    QTRY_COMPARE(editor.folder.levelListBytes(), dragged);
    disconnect(afterDrop);
    QTRY_COMPARE(w.editHistory()->count(), steps);
    checkShown();

    if (moment == Moment::BeforeUndo)
        takeOutE();
    for (int i = 0; i < steps; ++i)
        undo(w);
    QCOMPARE(editor.folder.levelListBytes(), undone);
    checkShown();

    if (moment == Moment::BeforeRedo)
        takeOutE();
    for (int i = 0; i < steps; ++i)
        redo(w);
    QCOMPARE(editor.folder.levelListBytes(), redone);
    checkShown();
    QCOMPARE(answer.answered(), 0);
}

void TestOutsideChanges::undoMeetsOutsideChange_data()
{
    QTest::addColumn<Outside>("outside");
    QTest::addColumn<QMessageBox::StandardButton>("button"); // NoButton: no dialog
    QTest::addColumn<QString>("says");
    QTest::addColumn<QByteArray>("undone");
    QTest::addColumn<QByteArray>("redone"); // null: nothing to redo

    const QByteArray added = "[Race]\r\n001=d.qlv\r\n\r\n[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n003=c.qlv\r\n";
    const QByteArray start = "[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n\r\n[Race]\r\n001=d.qlv\r\n";
    QTest::newRow("another program's row")
        << Outside([](const TGameFolder &folder) {
               writeOutside(folder, Way::Appended, folder.levelListBytes() + "004=e.qlv\r\n");
           })
        << QMessageBox::NoButton << QString()
        << QByteArray("[Race]\r\n001=d.qlv\r\n\r\n[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n003=e.qlv\r\n")
        << added + "004=e.qlv\r\n";
    QTest::newRow("the same row") << Outside([](const TGameFolder &folder) {
        writeOutside(folder, Way::Renamed, folder.levelListBytes().replace("003=c.qlv", "003=f.qlv"));
    }) << QMessageBox::Ok << QStringLiteral("\"CTF\"") << QByteArray(added).replace("003=c.qlv", "003=f.qlv")
                                  << QByteArray();
    const Outside remove = [](const TGameFolder &folder) { QVERIFY(QFile::remove(folder.levelList())); };
    QTest::newRow("removed, and left so") << remove << QMessageBox::No << QStringLiteral("was removed")
                                          << QByteArray("<missing>") << QByteArray();
    QTest::newRow("removed, and written again")
        << remove << QMessageBox::Yes << QStringLiteral("was removed") << start << added;
    QTest::newRow("a folder in its place") << Outside([remove](const TGameFolder &folder) {
        remove(folder);
        QVERIFY(QDir().mkdir(folder.levelList()));
    }) << QMessageBox::Ok << QStringLiteral("Unable to create file")
                                           << QByteArray("<missing>") << QByteArray();
}

// Ctrl+Z after another program's write takes back only what ">" did; it
// says where it could not, asks before it writes a removed file again
// (then whole, never just the game mode it changed) and never writes over
// a folder.
void TestOutsideChanges::undoMeetsOutsideChange()
{
    QFETCH(Outside, outside);
    QFETCH(QMessageBox::StandardButton, button);
    QFETCH(QString, says);
    QFETCH(QByteArray, undone);
    QFETCH(QByteArray, redone);

    TEditorWindow editor("[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n\r\n[Race]\r\n001=d.qlv\r\n");
    MainWindow &w = editor.window;
    clickRow(TFormDriver(w).fileBrowser, 2);
    QTest::mouseClick(TFormDriver(w).addSelectedButton, Qt::LeftButton);
    const auto checkShown = [&] {
        if (editor.folder.hasLevelList() && !QFileInfo(editor.folder.levelList()).isDir())
            QCOMPARE(rowsShown(w), rowsOnDisk(editor));
    };

    TShownBox box;
    {
        TModalAnswer answer(button == QMessageBox::NoButton ? QList<TModalAnswer::Answer>{}
                                                            : QList{TModalAnswer::click(button, &box)});
        outside(editor.folder);
        undo(w);
        QCOMPARE(answer.answered(), button == QMessageBox::NoButton ? 0 : 1);
    }
    QVERIFY2(box.text.contains(says), qPrintable(box.text));
    QCOMPARE(editor.folder.levelListBytes(), undone);
    checkShown();
    QCOMPARE(w.editHistory()->canRedo(), !redone.isNull());
    if (redone.isNull())
        return;
    TModalAnswer none(QList<TModalAnswer::Answer>{});
    redo(w);
    QCOMPARE(editor.folder.levelListBytes(), redone);
    checkShown();
    QCOMPARE(none.answered(), 0);
}

// The file was removed, ">" wrote the whole document anew before the
// window saw it, and another program then put its own file there: Ctrl+Z
// takes back only the row ">" added.
void TestOutsideChanges::undoOfASaveOntoAGoneFile()
{
    TModalAnswer none(QList<TModalAnswer::Answer>{});
    TEditorWindow editor("; tool\r\n[Keep]\r\n001=a.qlv\r\n\r\n[Mode]\r\n001=b.qlv\r\n");
    MainWindow &w = editor.window;
    TFormDriver(w).gameModeBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(TFormDriver(w).gameModeBox, Qt::Key_Down);
    QCOMPARE(TFormDriver(w).gameModeBox->currentText(), QStringLiteral("Mode"));
    clickRow(TFormDriver(w).fileBrowser, 2);
    QVERIFY(QFile::remove(editor.folder.levelList()));
    QTest::mouseClick(TFormDriver(w).addSelectedButton, Qt::LeftButton);
    QCOMPARE(editor.folder.levelListBytes(),
             "; tool\r\n[Keep]\r\n001=a.qlv\r\n\r\n[Mode]\r\n001=b.qlv\r\n002=c.qlv\r\n");
    writeOutside(editor.folder, Way::Renamed, "[Keep]\r\n001=a.qlv\r\n\r\n[Mode]\r\n001=c.qlv\r\n002=a.qlv\r\n");
    QTRY_COMPARE(shown(w), QStringLiteral("on [Keep|Mode*] [c.qlv <C>|a.qlv <A>] @0"));

    undo(w);
    QCOMPARE(editor.folder.levelListBytes(), "[Keep]\r\n001=a.qlv\r\n\r\n[Mode]\r\n001=a.qlv\r\n");
    QCOMPARE(rowsShown(w), rowsOnDisk(editor));
    QCOMPARE(none.answered(), 0);
}

void TestOutsideChanges::saveDuringAnInPlaceWrite_data()
{
    QTest::addColumn<qsizetype>("head"); // bytes in the file at the click
    QTest::addColumn<int>("pauseMs");    // before the rest comes; -1: never
    QTest::addColumn<QMessageBox::StandardButton>("button"); // NoButton: no question
    QTest::addColumn<QByteArray>("written");

    const QByteArray merged = "[Race]\r\n001=d.qlv\r\n\r\n[Other]\r\n001=e.qlv\r\n\r\n"
                              "[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n003=c.qlv\r\n004=f.qlv\r\n";
    QTest::newRow("emptied, the rest within the wait") << qsizetype(0) << 20 << QMessageBox::NoButton << merged;
    QTest::newRow("cut short, the rest within the wait") << qsizetype(30) << 20 << QMessageBox::NoButton << merged;
    QTest::newRow("emptied and left so, Yes")
        << qsizetype(0) << -1 << QMessageBox::Yes
        << QByteArray("[Race]\r\n001=d.qlv\r\n\r\n[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n003=c.qlv\r\n004=f.qlv\r\n");
    // The other program's write a second later then lands in the file.
    QTest::newRow("emptied, No, the rest a second later")
        << qsizetype(0) << 1000 << QMessageBox::No << Start + "\r\n[Other]\r\n001=e.qlv\r\n";
}

// Another program writes "LevelList.ini" in place (truncated, then
// written) and ">" comes between: the save waits for the file to be still
// and goes onto what the other program wrote; a file left empty is written
// only when the user says so, then with everything the user had.
void TestOutsideChanges::saveDuringAnInPlaceWrite()
{
    QFETCH(qsizetype, head);
    QFETCH(int, pauseMs);
    QFETCH(QMessageBox::StandardButton, button);
    QFETCH(QByteArray, written);

    TEditorWindow editor(Start);
    MainWindow &w = editor.window;
    clickRow(TFormDriver(w).fileBrowser, 5);
    TShownBox box;
    TModalAnswer answer(button == QMessageBox::NoButton ? QList<TModalAnswer::Answer>{}
                                                        : QList{TModalAnswer::click(button, &box)});
    {
        testfiles::TInPlaceWriter writer(editor.folder.levelList(), Start + "\r\n[Other]\r\n001=e.qlv\r\n", head,
                                         pauseMs);
        QTest::mouseClick(TFormDriver(w).addSelectedButton, Qt::LeftButton);
        QCOMPARE(answer.answered(), button == QMessageBox::NoButton ? 0 : 1);
        QCOMPARE(rowsShown(w), rowsOnDisk(editor));
        writer.finish();
    }
    if (button != QMessageBox::NoButton) {
        QCOMPARE(box.icon, QMessageBox::Question);
        QVERIFY2(box.text.contains(QStringLiteral("\"%1\" was emptied").arg(editor.folder.levelList())),
                 qPrintable(box.text));
    }
    QCOMPARE(editor.folder.levelListBytes(), written);
    QTRY_COMPARE(rowsShown(w), rowsOnDisk(editor));
    QTRY_COMPARE(TFormDriver(w).gameModeBox->count(), written.count('['));
    QCOMPARE(editor.folder.levelListBytes(), written);
}

QTEST_MAIN(TestOutsideChanges)
#include "tst_outsidechanges.moc"
