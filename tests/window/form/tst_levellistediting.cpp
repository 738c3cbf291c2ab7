// Editing a game mode's level list as a user does: the ">" and ">>"
// buttons, drags from the file browser and within the list, the Delete key,
// and what "LevelList.ini" holds on disk after each of them.
//
// Drags only drop on a real window system: the drag functions run on xcb
// under Xvfb (see CMakeLists.txt) and skip elsewhere.

#include "formdriver.h"
#include "modalanswer.h"
#include "shownpixels.h"
#include "testfiles.h"

#include "window/rows/draglistbox.h"
#include "window/form/mainwindow.h"
#include "window/rows/rowlistmodel.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <sys/stat.h>
#include <vector>

using vantorel::MainWindow;

namespace {

// Level files a.qlv ... f.qlv titled "A" ... "F", and three whose titles
// the "Level name" filter tells apart from their file names.
const QList<QPair<QByteArray, QByteArray>> StandardLevels = {
    {"a.qlv", "A"}, {"b.qlv", "B"}, {"c.qlv", "C"}, {"d.qlv", "D"}, {"e.qlv", "E"}, {"f.qlv", "F"},
    {"castle1.qlv", "Castle"}, {"keep.qlv", "Castle Keep"}, {"fortcas.qlv", "Fort"},
};

QByteArray section(const QByteArray &name, const QByteArrayList &files)
{
    QByteArray text = '[' + name + "]\r\n";
    for (int i = 0; i < files.size(); ++i)
        text += QByteArray::number(i + 1).rightJustified(3, '0') + '=' + files[i] + "\r\n";
    return text;
}

// "LevelList.ini" as the tests write it: the edited game mode "CTF" first,
// another one, "Race", after it.
QByteArray initialLevelList(const QByteArrayList &ctf)
{
    return section("CTF", ctf) + "\r\n" + section("Race", {"c.qlv"});
}

// The file once "CTF" has been saved: rewritten as the last section, or
// gone when its list is empty.
QByteArray savedLevelList(const QByteArrayList &ctf)
{
    const QByteArray race = section("Race", {"c.qlv"});
    return ctf.isEmpty() ? race : race + "\r\n" + section("CTF", ctf);
}

// "ADB" -> a.qlv, d.qlv, b.qlv: the short form the drag tables use.
QByteArrayList files(const QString &letters)
{
    QByteArrayList names;
    for (QChar letter : letters)
        names << QString(letter.toLower()).toLatin1() + ".qlv";
    return names;
}

// The level list rows those files show as.
QStringList entries(const QString &letters)
{
    QStringList rows;
    for (QChar letter : letters)
        rows << QStringLiteral("%1.qlv <%2>").arg(letter.toLower()).arg(letter);
    return rows;
}

QStringList rowTexts(const vantorel::TDragListBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->rowText(i);
    return texts;
}

int rowOf(const vantorel::TDragListBox *list, const QString &text)
{
    const QModelIndexList found =
        list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, text, -1, Qt::MatchExactly);
    if (found.size() != 1)
        qFatal("no single row %s", qPrintable(text));
    return found.first().row();
}

QPoint rowCentre(const vantorel::TDragListBox *list, int row)
{
    return list->rowRect(row).center();
}

// A point of the list's viewport below its last row.
QPoint belowLastRow(const vantorel::TDragListBox *list)
{
    const int bottom = list->count() ? list->rowRect(list->count() - 1).bottom() : 0;
    const QPoint point(20, bottom + 12);
    if (point.y() >= list->viewport()->height())
        qFatal("the list box is too short for a point below its rows");
    return point;
}

void clickRow(vantorel::TDragListBox *list, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rowCentre(list, row));
}

bool onXcb()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Which file is at `path`: every save puts a new one there.
auto fileIdentity(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

// The hand's drag: a press on `row` of `source` and a move of 6 pixels
// start it; the moves over `to` in `target` and the release there come
// from timers, as they run inside the drag's own event loop. `overTarget`
// runs while the pointer rests over the target, before the release.
void dragRow(vantorel::TDragListBox *source, int row, QWidget *target, QPoint to,
             Qt::KeyboardModifiers modifiers = {}, int restMs = 0,
             const std::function<void()> &overTarget = {})
{
    const QPoint from = rowCentre(source, row);
    QTimer::singleShot(50, target, [=] { QTest::mouseMove(target, to + QPoint(3, 0)); });
    QTimer::singleShot(150, target, [=] { QTest::mouseMove(target, to); });
    QTimer::singleShot(300 + restMs, target, [=] {
        if (overTarget)
            overTarget();
        QTest::mouseRelease(target, Qt::LeftButton, {}, to);
    });
    QTest::mousePress(source->viewport(), Qt::LeftButton, modifiers, from);
    QTest::mouseMove(source->viewport(), from + QPoint(0, 6));
}

// The game folder of one test, with the editor shown on it.
class TEditor
{
public:
    explicit TEditor(const QByteArray &levelList,
                     const QList<QPair<QByteArray, QByteArray>> &levels = StandardLevels)
        : m_previousDir(QDir::currentPath())
    {
        if (!m_game.isValid() || !m_home.isValid())
            qFatal("no temporary folders");
        for (const auto &[name, title] : levels)
            testfiles::write(path(QString::fromLatin1(name)), testfiles::levelFile(title, 400));
        testfiles::write(levelListPath(), levelList);
        window.setSettingsPath(m_home.filePath(QStringLiteral("vantorel.ini")));
        QDir::setCurrent(m_game.path());
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the window does not show");
    }
    ~TEditor()
    {
        QDir::setCurrent(m_previousDir);
    }

    // The path as the editor names it in its messages.
    QString path(const QString &name) const
    {
        return QDir::toNativeSeparators(QDir(m_game.path()).canonicalPath() + QLatin1Char('/') + name);
    }
    QString levelListPath() const { return path(QStringLiteral("LevelList.ini")); }
    QByteArray levelList() const { return testfiles::read(levelListPath()); }
    QStringList rows() const { return rowTexts(form.levelList); }

    // A level file that exists but whose reads fail.
    void makeUnreadable(const QString &name)
    {
        m_unreadable.push_back(std::make_unique<testfiles::TUnreadableFile>(path(name)));
    }
    // "LevelList.ini" that cannot be written: a directory stands there.
    void blockLevelList() const
    {
        QFile::remove(levelListPath());
        if (!QDir().mkdir(levelListPath()))
            qFatal("cannot block LevelList.ini");
    }
    void unblockLevelList() const { QDir().rmdir(levelListPath()); }

    MainWindow window;
    const TFormDriver form{window};

private:
    QString m_previousDir;
    QTemporaryDir m_game;
    QTemporaryDir m_home;
    std::vector<std::unique_ptr<testfiles::TUnreadableFile>> m_unreadable;
};

struct TClick
{
    QString row;
    Qt::KeyboardModifiers modifiers;
};
using Clicks = QList<TClick>;

} // namespace

Q_DECLARE_METATYPE(Clicks)

class TestLevelListEditing : public QObject
{
    Q_OBJECT

private slots:
    void addFromTheBrowser_data();
    void addFromTheBrowser();
    void addStopsAtAnUnreadableLevel_data();
    void addStopsAtAnUnreadableLevel();
    void deleteKey_data();
    void deleteKey();
    void plainClickSaves();
    void unwritableLevelList_data();
    void unwritableLevelList();

    // On xcb only.
    void dropFromTheBrowser_data();
    void dropFromTheBrowser();
    void reorder_data();
    void reorder();
    void dropElsewhereIsRefused_data();
    void dropElsewhereIsRefused();
    void onlyTheFocusRowMoves();
    void autoScrollWhileDragging();
    void moveWhenTheListCannotBeSaved();
};

void TestLevelListEditing::addFromTheBrowser_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<Clicks>("clicks");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QByteArrayList>("added");

    const Qt::KeyboardModifiers none;
    QTest::newRow("> Ctrl+click")
        << 0 << QString() << Clicks{{"d.qlv <D>", none}, {"castle1.qlv <Castle>", Qt::ControlModifier}}
        << false << QByteArrayList{"castle1.qlv", "d.qlv"};
    QTest::newRow("> Shift+click")
        << 0 << QString() << Clicks{{"b.qlv <B>", none}, {"d.qlv <D>", Qt::ShiftModifier}} << false
        << QByteArrayList{"b.qlv", "c.qlv", "castle1.qlv", "d.qlv"};
    // Adding a level already listed gives it a second numbered entry.
    QTest::newRow("> duplicate") << 0 << QString() << Clicks{{"a.qlv <A>", none}} << false
                                 << QByteArrayList{"a.qlv"};
    QTest::newRow("> nothing selected") << 0 << QString() << Clicks{} << false << QByteArrayList{};
    QTest::newRow("> level name mode") << 1 << QString() << Clicks{{"Castle <castle1.qlv>", none}}
                                       << false << QByteArrayList{"castle1.qlv"};
    QTest::newRow(">> filtered by file name")
        << 0 << QStringLiteral("CAS") << Clicks{} << true << QByteArrayList{"castle1.qlv", "fortcas.qlv"};
    // Sorted by title: "Castle", "Castle Keep"; "Fort" does not match.
    QTest::newRow(">> filtered by level name")
        << 1 << QStringLiteral("cas") << Clicks{} << true << QByteArrayList{"castle1.qlv", "keep.qlv"};
}

void TestLevelListEditing::addFromTheBrowser()
{
    QFETCH(int, mode);
    QFETCH(QString, filter);
    QFETCH(Clicks, clicks);
    QFETCH(bool, all);
    QFETCH(QByteArrayList, added);

    TEditor editor(initialLevelList(files("AB")));
    const TFormDriver &form = editor.form;
    QCOMPARE(editor.rows(), entries("AB"));
    if (mode != form.filterBox->currentIndex()) {
        QTest::mouseClick(form.filterBox, Qt::LeftButton);
        QTest::keyClick(form.filterBox->view(), mode ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(form.filterBox->view(), Qt::Key_Return);
        QCOMPARE(form.filterBox->currentIndex(), mode);
    }
    QTest::keyClicks(form.filterEdit, filter);
    for (const TClick &click : std::as_const(clicks))
        clickRow(form.fileBrowser, rowOf(form.fileBrowser, click.row), click.modifiers);
    if (clicks.isEmpty())
        QVERIFY(form.fileBrowser->selectedRowNumbers().isEmpty());

    QTest::mouseClick(all ? form.addAllButton : form.addSelectedButton, Qt::LeftButton);

    QStringList expectedRows = entries("AB");
    for (const QByteArray &file : std::as_const(added)) {
        const auto level = std::find_if(StandardLevels.begin(), StandardLevels.end(),
                                        [&](const auto &l) { return l.first == file; });
        expectedRows << QString::fromLatin1(file + " <" + level->second + '>');
    }
    QCOMPARE(editor.rows(), expectedRows);
    QCOMPARE(editor.levelList(), savedLevelList(files("AB") + added));
}

void TestLevelListEditing::addStopsAtAnUnreadableLevel_data()
{
    QTest::addColumn<bool>("all");
    QTest::newRow(">") << false;
    QTest::newRow(">>") << true;
}

// The rows made before the unreadable level stay; nothing is saved.
void TestLevelListEditing::addStopsAtAnUnreadableLevel()
{
    QFETCH(bool, all);

    const QByteArray before = initialLevelList(files("AB"));
    TEditor editor(before);
    const TFormDriver &form = editor.form;
    clickRow(form.fileBrowser, rowOf(form.fileBrowser, QStringLiteral("a.qlv <A>")));
    clickRow(form.fileBrowser, rowOf(form.fileBrowser, QStringLiteral("c.qlv <C>")),
             Qt::ShiftModifier);
    editor.makeUnreadable(QStringLiteral("b.qlv"));

    TShownBox shown;
    TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok, &shown));
    QTest::mouseClick(all ? form.addAllButton : form.addSelectedButton, Qt::LeftButton);

    QCOMPARE(answer.answered(), 1);
    QVERIFY2(shown.text.startsWith(QStringLiteral("Unable to open file \"%1\".\n")
                                       .arg(editor.path(QStringLiteral("b.qlv")))),
             qPrintable(shown.text));
    QCOMPARE(editor.rows(), entries("ABA"));
    QCOMPARE(editor.levelList(), before);
}

void TestLevelListEditing::deleteKey_data()
{
    QTest::addColumn<QString>("levels");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("saved");

    QTest::newRow("rows 1, 3 and 4 of six") << "ABCDEF" << QList<int>{1, 3, 4} << "ACF" << true;
    QTest::newRow("all") << "AB" << QList<int>{0, 1} << "" << true;
    // Rows of one width: only the rows from the first removed one are drawn again.
    QTest::newRow("rows 1 and 3 of one level four times") << "AAAA" << QList<int>{1, 3} << "AA" << true;
    // No focus row: nothing happens, and the empty game mode stays in the file.
    QTest::newRow("empty list") << "" << QList<int>{} << "" << false;
}

void TestLevelListEditing::deleteKey()
{
    QFETCH(QString, levels);
    QFETCH(QList<int>, selected);
    QFETCH(QString, left);
    QFETCH(bool, saved);

    TEditor editor(initialLevelList(files(levels)));
    vantorel::TDragListBox *list = editor.form.levelList;
    QCOMPARE(editor.rows(), entries(levels));
    for (int i = 0; i < selected.size(); ++i)
        clickRow(list, selected[i], i ? Qt::ControlModifier : Qt::NoModifier);
    // What the clicks saved is not what this test is about.
    const QByteArray before = editor.levelList();
    list->setFocus();
    // Drawn as it is now, so that the screen below shows what the Delete drew.
    QTest::qWait(1);

    QTest::keyClick(list, Qt::Key_Delete);

    QCOMPARE(editor.rows(), entries(left));
    QCOMPARE(editor.levelList(), saved ? savedLevelList(files(left)) : before);
    // No row shows as it was: removed rows drawn again, none left selected.
    // (A loaded machine, Wine's above all, may draw a moment later; a row
    // left stale never catches up.)
    QTRY_COMPARE(shownPixels(list->viewport()), drawnPixels(list->viewport()));
}

void TestLevelListEditing::plainClickSaves()
{
    TEditor editor(initialLevelList(files("ABC")));
    clickRow(editor.form.levelList, 1);
    QCOMPARE(editor.rows(), entries("ABC"));
    QCOMPARE(editor.levelList(), savedLevelList(files("ABC")));
}

using UserAction = std::function<void(TEditor &)>;
Q_DECLARE_METATYPE(UserAction)

void TestLevelListEditing::unwritableLevelList_data()
{
    QTest::addColumn<UserAction>("action");
    QTest::addColumn<QString>("after");

    QTest::newRow(">") << UserAction([](TEditor &editor) {
        clickRow(editor.form.fileBrowser,
                 rowOf(editor.form.fileBrowser, QStringLiteral("d.qlv <D>")));
        QTest::mouseClick(editor.form.addSelectedButton, Qt::LeftButton);
    }) << "ABCD";
    QTest::newRow("Delete") << UserAction([](TEditor &editor) {
        // The keyboard selects B: the focus comes to A, Down moves to B.
        vantorel::TDragListBox *list = editor.form.levelList;
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Delete);
    }) << "AC";
}

// The rows stay as the action left them, and the next save that succeeds
// writes them.
void TestLevelListEditing::unwritableLevelList()
{
    QFETCH(UserAction, action);
    QFETCH(QString, after);

    TEditor editor(initialLevelList(files("ABC")));
    editor.blockLevelList();
    {
        TShownBox shown;
        TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok, &shown));
        action(editor);
        QCOMPARE(answer.answered(), 1);
        QVERIFY2(shown.text.startsWith(
                     QStringLiteral("Unable to create file \"%1\".\n").arg(editor.levelListPath())),
                 qPrintable(shown.text));
    }
    QCOMPARE(editor.rows(), entries(after));
    QVERIFY(QFileInfo(editor.levelListPath()).isDir());

    editor.unblockLevelList();
    clickRow(editor.form.levelList, 0);
    QCOMPARE(editor.rows(), entries(after));
    QCOMPARE(editor.levelList(), savedLevelList(files(after)));
}

void TestLevelListEditing::dropFromTheBrowser_data()
{
    QTest::addColumn<QString>("levels");
    QTest::addColumn<int>("ontoRow"); // -1: below the last row
    QTest::addColumn<QString>("after");

    QTest::newRow("onto B") << "ABCDE" << 1 << "ABFCDE";
    QTest::newRow("onto the last row") << "ABCDE" << 4 << "ABCDEF";
    QTest::newRow("below the last row") << "ABCDE" << -1 << "ABCDEF";
    QTest::newRow("empty list") << "" << -1 << "F";
}

void TestLevelListEditing::dropFromTheBrowser()
{
    if (!onXcb())
        QSKIP("drags drop on xcb only");
    QFETCH(QString, levels);
    QFETCH(int, ontoRow);
    QFETCH(QString, after);

    TEditor editor(initialLevelList(files(levels)));
    const TFormDriver &form = editor.form;
    vantorel::TDragListBox *list = form.levelList;
    // Several browser rows selected: only the one pressed is added.
    clickRow(form.fileBrowser, rowOf(form.fileBrowser, QStringLiteral("e.qlv <E>")));
    dragRow(form.fileBrowser, rowOf(form.fileBrowser, QStringLiteral("f.qlv <F>")),
            list->viewport(), ontoRow < 0 ? belowLastRow(list) : rowCentre(list, ontoRow),
            Qt::ShiftModifier);

    QCOMPARE(editor.rows(), entries(after));
    QCOMPARE(editor.levelList(), savedLevelList(files(after)));
}

void TestLevelListEditing::reorder_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("ontoRow"); // -1: below the last row
    QTest::addColumn<QString>("after");

    QTest::newRow("D onto A") << 3 << 0 << "ADBCE";
    QTest::newRow("B onto D") << 1 << 3 << "ACDBE";
    QTest::newRow("C below the last row") << 2 << -1 << "ABDEC";
    QTest::newRow("A onto E") << 0 << 4 << "BCDEA";
    QTest::newRow("B onto A") << 1 << 0 << "ABCDE";
    QTest::newRow("B onto B") << 1 << 1 << "ABCDE";
}

void TestLevelListEditing::reorder()
{
    if (!onXcb())
        QSKIP("drags drop on xcb only");
    QFETCH(int, row);
    QFETCH(int, ontoRow);
    QFETCH(QString, after);

    TEditor editor(initialLevelList(files("ABCDE")));
    vantorel::TDragListBox *list = editor.form.levelList;
    dragRow(list, row, list->viewport(), ontoRow < 0 ? belowLastRow(list) : rowCentre(list, ontoRow));

    QCOMPARE(editor.rows(), entries(after));
    QCOMPARE(editor.levelList(), savedLevelList(files(after)));
}

void TestLevelListEditing::dropElsewhereIsRefused_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("alreadyLast"); // "CTF" is the file's last section
    QTest::addColumn<bool>("escape");      // Escape over the control instead of a release
    QTest::newRow("file browser") << "LBFileBrowser" << false << false;
    QTest::newRow("filter edit") << "EFilter" << false << false;
    QTest::newRow("game-mode box") << "CBSection" << false << false;
    QTest::newRow("file browser, nothing to change") << "LBFileBrowser" << true << false;
    QTest::newRow("Escape") << "LBFileBrowser" << false << true;
    QTest::newRow("Escape, nothing to change") << "LBFileBrowser" << true << true;
}

// The list is saved unchanged; a file that already holds it is not
// written at all.
void TestLevelListEditing::dropElsewhereIsRefused()
{
    if (!onXcb())
        QSKIP("drags drop on xcb only");
    QFETCH(QString, control);
    QFETCH(bool, alreadyLast);
    QFETCH(bool, escape);

    TEditor editor(alreadyLast ? savedLevelList(files("ABCDE")) : initialLevelList(files("ABCDE")));
    const QByteArray before = editor.levelList();
    const auto identity = fileIdentity(editor.levelListPath());
    auto *target = editor.window.findChild<QWidget *>(control);
    QVERIFY(target);
    if (auto *view = qobject_cast<QAbstractScrollArea *>(target))
        target = view->viewport();
    bool escaped = false;
    dragRow(editor.form.levelList, 1, target, target->rect().center(), {}, 0, [&] {
        if (escape) {
            QTest::keyClick(target, Qt::Key_Escape);
            escaped = true;
        }
    });

    QCOMPARE(escaped, escape);
    QCOMPARE(editor.rows(), entries("ABCDE"));
    QCOMPARE(editor.levelList(), savedLevelList(files("ABCDE")));
    QCOMPARE(fileIdentity(editor.levelListPath()) == identity, alreadyLast);
    QCOMPARE(editor.levelList() == before, alreadyLast);
}

void TestLevelListEditing::onlyTheFocusRowMoves()
{
    if (!onXcb())
        QSKIP("drags drop on xcb only");
    TEditor editor(initialLevelList(files("ABCDE")));
    vantorel::TDragListBox *list = editor.form.levelList;
    clickRow(list, 0);
    // Shift+press on C selects A to C and gives C the focus.
    dragRow(list, 2, list->viewport(), rowCentre(list, 4), Qt::ShiftModifier);

    QCOMPARE(editor.rows(), entries("ABDEC"));
    QCOMPARE(editor.levelList(), savedLevelList(files("ABDEC")));
}

// A row dragged to the bottom edge of a list longer than its box scrolls
// the list, and lands after a row that was out of sight when the drag began.
void TestLevelListEditing::autoScrollWhileDragging()
{
    if (!onXcb())
        QSKIP("drags drop on xcb only");
    QList<QPair<QByteArray, QByteArray>> levels;
    QByteArrayList names;
    for (int i = 0; i < 60; ++i) {
        const QByteArray number = QByteArray::number(i).rightJustified(2, '0');
        levels.append({"l" + number + ".qlv", "Level " + number});
        names << "l" + number + ".qlv";
    }
    TEditor editor(initialLevelList(names), levels);
    vantorel::TDragListBox *list = editor.form.levelList;
    QCOMPARE(list->count(), 60);
    QVERIFY(list->verticalScrollBar()->maximum() > 0);
    const int lastVisible = list->indexAt(QPoint(5, list->viewport()->height() - 2)).row();
    QVERIFY(lastVisible > 0 && lastVisible < 40);

    const QPoint edge(20, list->viewport()->height() - 3);
    int ontoRow = -1;
    dragRow(list, 0, list->viewport(), edge, {}, 1500, [&] { ontoRow = list->dropRow(edge) - 1; });

    QVERIFY2(ontoRow > lastVisible, qPrintable(QString::number(ontoRow)));
    QByteArrayList after = names;
    after.move(0, ontoRow);
    QCOMPARE(editor.levelList(), savedLevelList(after));
    QCOMPARE(list->rowText(ontoRow), QStringLiteral("l00.qlv <Level 00>"));
}

// The copy the drop inserted is taken out again, or the original: the row
// is never listed twice, and the next good save writes the moved list.
void TestLevelListEditing::moveWhenTheListCannotBeSaved()
{
    if (!onXcb())
        QSKIP("drags drop on xcb only");
    TEditor editor(initialLevelList(files("ABCDE")));
    vantorel::TDragListBox *list = editor.form.levelList;
    editor.blockLevelList();
    {
        TShownBox shown;
        TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok, &shown));
        dragRow(list, 1, list->viewport(), rowCentre(list, 3));
        QTRY_VERIFY(answer.answered() >= 1);
        QVERIFY2(shown.text.startsWith(
                     QStringLiteral("Unable to create file \"%1\".\n").arg(editor.levelListPath())),
                 qPrintable(shown.text));
    }
    QCOMPARE(editor.rows(), entries("ACDBE"));
    QVERIFY(QFileInfo(editor.levelListPath()).isDir());

    editor.unblockLevelList();
    clickRow(list, 0);
    QCOMPARE(editor.rows(), entries("ACDBE"));
    QCOMPARE(editor.levelList(), savedLevelList(files("ACDBE")));
}

QTEST_MAIN(TestLevelListEditing)
#include "tst_levellistediting.moc"
