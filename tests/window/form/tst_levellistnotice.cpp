// The notice above the level list: a game mode whose file names a missing
// level, or whose numbering has a gap, shows fewer rows than it holds; the
// notice tells how many entries are not shown and why, until an edit of
// the list drops them, and again once Ctrl+Z has brought them back. The
// list keeps the form's place whenever no notice shows.

#include "editorwindow.h"

#include <QLabel>
#include <QTest>

using vantorel::MainWindow;

namespace {

const QByteArray Race = "[Race]\r\n001=d.qlv\r\n";

// What follows "... not shown: " in the notice.
QString noticeFor(const QString &count, const QString &why, bool one)
{
    const QString them = one ? QStringLiteral("it") : QStringLiteral("them");
    return QStringLiteral("%1 of this game mode not shown: %2. The next edit, even a click on a row, drops "
                          "%3 from the file; Ctrl+Z brings %3 back.")
        .arg(count, why, them);
}

// The notice as a user sees it: its text, or "" when it does not show.
QString notice(const TFormDriver &form)
{
    return form.levelListNotice->isVisible() ? form.levelListNotice->text() : QString();
}

// The form's place of the level list in a window of the size of `form`'s,
// as a window that never showed a notice has it.
QRect formPlace(const TFormDriver &form)
{
    TEditorWindow plain("[CTF]\r\n001=a.qlv\r\n");
    plain.window.resize(form.levelList->window()->size());
    QTest::qWait(1);
    return plain.form.levelList->geometry();
}

} // namespace

class TestLevelListNotice : public QObject
{
    Q_OBJECT

private slots:
    void tellsOfHiddenEntries_data();
    void tellsOfHiddenEntries();
    void makesRoomAboveTheList();
};

void TestLevelListNotice::tellsOfHiddenEntries_data()
{
    QTest::addColumn<QByteArray>("ctf");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("told");

    QTest::newRow("every entry shown") << QByteArray("[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n") << "ab" << QString();
    QTest::newRow("a missing level file")
        << QByteArray("[CTF]\r\n001=a.qlv\r\n002=gone.qlv\r\n003=b.qlv\r\n") << "ab"
        << noticeFor(QStringLiteral("1 entry"), QStringLiteral("1 missing level file"), true);
    QTest::newRow("a gap in the numbering")
        << QByteArray("[CTF]\r\n001=a.qlv\r\n003=b.qlv\r\n004=c.qlv\r\n") << "ab"
        << noticeFor(QStringLiteral("1 entry"), QStringLiteral("1 after a gap in the numbering"), true);
    QTest::newRow("keys the numbering never reaches")
        << QByteArray("[CTF]\r\n1=a.qlv\r\n2=b.qlv\r\n3=c.qlv\r\n") << ""
        << noticeFor(QStringLiteral("3 entries"), QStringLiteral("3 after a gap in the numbering"), false);
    QTest::newRow("both")
        << QByteArray("[CTF]\r\n001=a.qlv\r\n002=gone.qlv\r\n003=b.qlv\r\n004=x/e.qlv\r\n006=c.qlv\r\n007=d.qlv\r\n")
        << "abc"
        << noticeFor(QStringLiteral("3 entries"),
                     QStringLiteral("2 missing level files, 1 after a gap in the numbering"), false);
}

// Told when the game mode shows, gone for another game mode and after the
// click that saves the list without them, back after Ctrl+Z.
void TestLevelListNotice::tellsOfHiddenEntries()
{
    QFETCH(QByteArray, ctf);
    QFETCH(QString, rows);
    QFETCH(QString, told);

    const QByteArray original = ctf + "\r\n" + Race;
    TEditorWindow editor(original);
    MainWindow &w = editor.window;
    const TFormDriver &form = editor.form;
    QString shownRows;
    for (int i = 0; i < form.levelList->count(); ++i)
        shownRows += form.levelList->rowText(i).at(0);
    QCOMPARE(shownRows, rows);
    QCOMPARE(notice(form), told);
    QCOMPARE(editor.folder.levelListBytes(), original);

    // Another game mode, and back.
    form.gameModeBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.gameModeBox, Qt::Key_Down);
    QCOMPARE(form.gameModeBox->currentText(), QStringLiteral("Race"));
    QCOMPARE(notice(form), QString());
    QTest::keyClick(form.gameModeBox, Qt::Key_Up);
    QCOMPARE(notice(form), told);
    QCOMPARE(editor.folder.levelListBytes(), original);

    // A click on a row writes the list as shown, without the rest.
    QByteArray saved = Race;
    if (!rows.isEmpty()) {
        clickRow(form.levelList, 0);
        saved += "\r\n[CTF]\r\n";
        for (int i = 0; i < rows.size(); ++i)
            saved += QByteArray::number(i + 1).rightJustified(3, '0') + '=' + rows.at(i).toLatin1() + ".qlv\r\n";
    } else {
        QTest::mouseClick(form.addSelectedButton, Qt::LeftButton); // nothing selected: a save all the same
    }
    QCOMPARE(editor.folder.levelListBytes(), saved);
    QCOMPARE(notice(form), QString());

    undo(w);
    QCOMPARE(editor.folder.levelListBytes(), original);
    QCOMPARE(notice(form), told);
    redo(w);
    QCOMPARE(editor.folder.levelListBytes(), saved);
    QCOMPARE(notice(form), QString());
}

// The notice stands between the list's caption and the list, as wide as
// the list, whose top moves down while its bottom stays; when the notice
// goes, the list is back at the form's place, also after a resize.
void TestLevelListNotice::makesRoomAboveTheList()
{
    TEditorWindow editor("[CTF]\r\n001=a.qlv\r\n002=gone.qlv\r\n003=b.qlv\r\n\r\n" + Race);
    const TFormDriver &form = editor.form;
    const QRect list = form.levelList->geometry();
    // The form's place, before the first game mode showed.
    TEditorWindow withoutFile(QByteArray{});
    const QRect place = withoutFile.form.levelList->geometry();
    QVERIFY(!withoutFile.form.levelListNotice->isVisible());

    QVERIFY(form.levelListNotice->isVisible());
    const QRect shown = form.levelListNotice->geometry();
    const QRect caption = form.levelListPanel->findChild<QLabel *>(QStringLiteral("LLevelList"))->geometry();
    QCOMPARE(shown.top(), place.top());
    QVERIFY(shown.top() > caption.bottom());
    QCOMPARE(shown.left(), list.left());
    QCOMPARE(shown.width(), list.width());
    QVERIFY(shown.height() >= form.levelListNotice->fontMetrics().height() * 2);
    QVERIFY(list.top() > shown.bottom());
    QCOMPARE(list.bottom(), place.bottom());
    QCOMPARE(list.left(), place.left());
    QCOMPARE(list.width(), place.width());
    // The whole text shows.
    QCOMPARE(shown.height(), form.levelListNotice->heightForWidth(shown.width()));

    // Wider and higher: the notice follows the list's width.
    editor.window.resize(800, 600);
    QTest::qWait(1);
    QCOMPARE(form.levelListNotice->width(), form.levelList->width());
    QCOMPARE(form.levelListNotice->geometry().top(), place.top());
    QVERIFY(form.levelList->geometry().top() > form.levelListNotice->geometry().bottom());

    clickRow(form.levelList, 0);
    QVERIFY(!form.levelListNotice->isVisible());
    QCOMPARE(form.levelList->geometry(), formPlace(form));
    editor.window.resize(518, 384);
    QTest::qWait(1);
    QCOMPARE(form.levelList->geometry(), place);
}

QTEST_MAIN(TestLevelListNotice)
#include "tst_levellistnotice.moc"
