// The file browser as the user works it: typing a filter, choosing the
// display mode, and pressing on rows to drag them.

#include "formdriver.h"
#include "gamefolder.h"

#include "window/rows/draglistbox.h"
#include "window/form/mainwindow.h"

#include <QComboBox>
#include <QLineEdit>
#include "window/rows/draglistbox.h"
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using vantorel::MainWindow;

class TestFileBrowser : public QObject
{
    Q_OBJECT

private:
    static QStringList shownRows(const vantorel::TDragListBox *list)
    {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->rowText(i);
        return rows;
    }
    // Types `text` key by key; QTest::keyClicks takes ASCII only.
    static void type(QWidget *widget, const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), {});
    }
    // Chooses a display mode with the keyboard, as a user does.
    static void chooseMode(MainWindow &window, int mode)
    {
        const TFormDriver form(window);
        form.filterBox->setFocus();
        QTest::keyClick(form.filterBox, mode == 1 ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(form.filterBox->currentIndex(), mode);
    }
    static void clickRow(vantorel::TDragListBox *list, int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                          list->rowRect(row).center());
    }

private slots:
    void cleanup();
    void filter_data();
    void filter();
    void rebuiltFromDiskOnEveryChange();
    void sortIgnoresCaseWithAFixedTieBreak();
    void rowsKeepTheirBytes();
    void emptyFolder();
    void longRowsCanBeScrolledIntoView();
    void dragStartsAfterFivePixels_data();
    void dragStartsAfterFivePixels();
};

void TestFileBrowser::cleanup()
{
    QDir::setCurrent(QDir::tempPath());
}

// The filter is typed key by key; a mode change afterwards filters the
// other column at once.
void TestFileBrowser::filter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("names, ASCII case folded")
        << QStringLiteral("CAS") << 0
        << QStringList{QStringLiteral("castle1.qlv <Castle>"), QStringLiteral("mycastle.qlv <Fort>")};
    QTest::newRow("titles; an empty title always matches")
        << QStringLiteral("cas") << 1
        << QStringList{QStringLiteral(" <y.qlv>"), QStringLiteral("Castle <castle1.qlv>"),
                       QStringLiteral("Castle <fort.qlv>")};
    QTest::newRow("names, no filter")
        << QString() << 0
        << QStringList{QStringLiteral("castle1.qlv <Castle>"), QStringLiteral("fort.qlv <Castle>"),
                       QStringLiteral("mycastle.qlv <Fort>"), QStringLiteral("x.qlv <Space>"),
                       QStringLiteral("y.qlv <>"), QStringLiteral("\u00E9t\u00E9.qlv <\u00C9t\u00E9>")};
    QTest::newRow("names, non-ASCII letters not folded")
        << QStringLiteral("\u00C9") << 0 << QStringList{};
    QTest::newRow("names, non-ASCII letters as typed")
        << QStringLiteral("\u00E9T") << 0 << QStringList{QStringLiteral("\u00E9t\u00E9.qlv <\u00C9t\u00E9>")};
    QTest::newRow("titles, non-ASCII letters as typed")
        << QStringLiteral("\u00C9") << 1
        << QStringList{QStringLiteral(" <y.qlv>"), QStringLiteral("\u00C9t\u00E9 <\u00E9t\u00E9.qlv>")};
    QTest::newRow("titles, nothing but the empty title")
        << QStringLiteral("zz") << 1 << QStringList{QStringLiteral(" <y.qlv>")};
}

void TestFileBrowser::filter()
{
    QFETCH(QString, typed);
    QFETCH(int, mode);
    QFETCH(QStringList, rows);

    TGameFolder game;
    game.addLevel("castle1.qlv", "Castle");
    game.addLevel("mycastle.qlv", "Fort");
    game.addLevel("fort.qlv", "Castle");
    game.addLevel("x.qlv", "Space");
    game.addLevel("y.qlv", "");
    game.addLevel(testfiles::systemBytes(QStringLiteral("\u00E9t\u00E9.qlv")),
                  testfiles::systemBytes(QStringLiteral("\u00C9t\u00E9")));
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, game.path(), settings));

    type(form.filterEdit, typed);
    if (mode == 1)
        chooseMode(window, 1);
    QCOMPARE(shownRows(form.fileBrowser), rows);
}

// Every keystroke and every mode change reads the folder again: files
// added, removed or retitled on disk show at once.
void TestFileBrowser::rebuiltFromDiskOnEveryChange()
{
    TGameFolder game;
    game.addLevel("castle1.qlv", "Castle");
    game.addLevel("fort.qlv", "Fort");
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, game.path(), settings));
    QCOMPARE(form.fileBrowser->count(), 2);

    game.addLevel("cave.qlv", "Cave");
    game.addLevel("castle1.qlv", "Keep");
    QTest::keyClick(form.filterEdit, Qt::Key_C);
    QCOMPARE(shownRows(form.fileBrowser),
             (QStringList{QStringLiteral("castle1.qlv <Keep>"), QStringLiteral("cave.qlv <Cave>")}));

    QVERIFY(QFile::remove(game.filePath("cave.qlv")));
    QTest::keyClick(form.filterEdit, Qt::Key_A);
    QCOMPARE(shownRows(form.fileBrowser), QStringList{QStringLiteral("castle1.qlv <Keep>")});

    game.addLevel("zeta.qlv", "Camp");
    chooseMode(window, 1);
    QCOMPARE(shownRows(form.fileBrowser), QStringList{QStringLiteral("Camp <zeta.qlv>")});

    QTest::keyClick(form.filterEdit, Qt::Key_Backspace);
    QTest::keyClick(form.filterEdit, Qt::Key_Backspace);
    QCOMPARE(shownRows(form.fileBrowser),
             (QStringList{QStringLiteral("Camp <zeta.qlv>"), QStringLiteral("Fort <fort.qlv>"),
                          QStringLiteral("Keep <castle1.qlv>")}));
}

// Rows equal but for case come in one fixed order (by their bytes),
// whatever order the folder lists the files in.
void TestFileBrowser::sortIgnoresCaseWithAFixedTieBreak()
{
    TGameFolder game;
    for (const char *name : {"b.qlv", "C.qlv", "a.qlv", "B.qlv", "_x.qlv"})
        game.addLevel(name, "Same");
    game.addLevel("d.qlv", "same");
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, game.path(), settings));

    QStringList byName = {QStringLiteral("_x.qlv <Same>"), QStringLiteral("a.qlv <Same>"),
                          QStringLiteral("B.qlv <Same>"),  QStringLiteral("b.qlv <Same>"),
                          QStringLiteral("C.qlv <Same>"),  QStringLiteral("d.qlv <same>")};
    QStringList byTitle = {QStringLiteral("Same <_x.qlv>"), QStringLiteral("Same <a.qlv>"),
                           QStringLiteral("Same <B.qlv>"), QStringLiteral("Same <b.qlv>"),
                           QStringLiteral("Same <C.qlv>"), QStringLiteral("same <d.qlv>")};
#ifdef Q_OS_WIN
    // "B.qlv" and "b.qlv" are one file there, which keeps its first name.
    byName.removeOne(QStringLiteral("B.qlv <Same>"));
    byTitle.removeOne(QStringLiteral("Same <B.qlv>"));
#endif
    QCOMPARE(shownRows(form.fileBrowser), byName);
    chooseMode(window, 1);
    QCOMPARE(shownRows(form.fileBrowser), byTitle);
    chooseMode(window, 0);
    QCOMPARE(shownRows(form.fileBrowser), byName);
}

// A name and a title that are no UTF-8 show as Windows-1252, the filter
// matches what is shown, and the row reaches "LevelList.ini" unchanged.
void TestFileBrowser::rowsKeepTheirBytes()
{
    TGameFolder game;
    game.addLevel("\xE9t\xE9.qlv", "Burg \xFC\x80");
    game.addLevel("plain.qlv", "Plain");
    game.writeLevelList("[CTF]\r\n");
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, game.path(), settings));

    chooseMode(window, 1);
    type(form.filterEdit, QStringLiteral("\u00FC\u20AC"));
    QCOMPARE(shownRows(form.fileBrowser), QStringList{QStringLiteral("Burg \u00FC\u20AC <\u00E9t\u00E9.qlv>")});
    clickRow(form.fileBrowser, 0);
    QTest::mouseClick(form.addSelectedButton, Qt::LeftButton);
    QCOMPARE(game.levelListBytes(), QByteArray("[CTF]\r\n001=\xE9t\xE9.qlv\r\n"));
    QCOMPARE(shownRows(form.levelList), QStringList{QStringLiteral("\u00E9t\u00E9.qlv <Burg \u00FC\u20AC>")});
}

// A row wider than the box shows whole once the box is scrolled to its
// right end, wherever it sorts: rows of one size must not mean the size of
// the first.
void TestFileBrowser::longRowsCanBeScrolledIntoView()
{
    TGameFolder game;
    for (int i = 0; i < 30; ++i)
        game.addLevel("a" + QByteArray::number(i + 10) + ".qlv", "A");
    game.addLevel("b.qlv", "The Fortress of the Seven Winds and the Long Road Home");
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, game.path(), settings));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    vantorel::TDragListBox *list = form.fileBrowser;
    const int textWidth = list->fontMetrics().horizontalAdvance(list->rowText(30));
    const int rowWidth = list->rowRect(30).width();
    QVERIFY(rowWidth >= textWidth);
    QVERIFY(rowWidth <= list->viewport()->width() + list->horizontalScrollBar()->maximum());
}

void TestFileBrowser::emptyFolder()
{
    TGameFolder game;
    QDir(game.path()).mkdir(QStringLiteral("sub.qlv")); // a folder is no level file
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, game.path(), settings));
    QCOMPARE(form.fileBrowser->count(), 0);
    QTest::keyClick(form.filterEdit, Qt::Key_S);
    QCOMPARE(form.fileBrowser->count(), 0);
    chooseMode(window, 1);
    QCOMPARE(form.fileBrowser->count(), 0);
    QTest::keyClick(form.filterEdit, Qt::Key_Backspace);
    QCOMPARE(form.fileBrowser->count(), 0);
}

// A drag shows once the pointer has moved 5 pixels along either axis with
// the left button held; on the offscreen platform it ends at once, which
// the end-of-drag signal tells before the button is released.
void TestFileBrowser::dragStartsAfterFivePixels_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<bool>("dragged");

    QTest::newRow("4 px right") << Qt::LeftButton << QPoint(4, 0) << false;
    QTest::newRow("4 px down, 4 px left") << Qt::LeftButton << QPoint(-4, 4) << false;
    QTest::newRow("5 px right") << Qt::LeftButton << QPoint(5, 0) << true;
    QTest::newRow("5 px up") << Qt::LeftButton << QPoint(0, -5) << true;
    QTest::newRow("right button, 8 px") << Qt::RightButton << QPoint(8, 0) << false;
}

void TestFileBrowser::dragStartsAfterFivePixels()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, move);
    QFETCH(bool, dragged);

    TGameFolder game;
    game.addLevel("a.qlv", "A");
    game.addLevel("b.qlv", "B");
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, game.path(), settings));
    vantorel::TDragListBox *browser = form.fileBrowser;
    QSignalSpy ended(browser, &vantorel::TDragListBox::endDrag);

    const QPoint press = browser->rowRect(1).center();
    QTest::mousePress(browser->viewport(), button, {}, press);
    QTest::mouseMove(browser->viewport(), press + move);
    QCOMPARE(ended.size(), dragged ? 1 : 0);
    QTest::mouseRelease(browser->viewport(), button, {}, press + move);
    // The press selected the row; a release ends a pending drag unplaced.
    QCOMPARE(browser->currentRow(), 1);
    QCOMPARE(ended.size(), button == Qt::LeftButton ? 1 : 0);
    if (!ended.isEmpty())
        QCOMPARE(ended.first().first().value<QObject *>(), nullptr);
}

QTEST_MAIN(TestFileBrowser)
#include "tst_filebrowser.moc"
