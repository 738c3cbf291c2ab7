// When "LevelList.ini" cannot be written or read, the window says so, loses
// nothing without asking, and never leaves the user stuck.

#include "formdriver.h"
#include "gamefolder.h"
#include "windowdriver.h"
#include "modalanswer.h"

#include "window/rows/draglistbox.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <fstream>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using vantorel::MainWindow;

namespace {

void clickRow(vantorel::TDragListBox *list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
}

int rowOf(const vantorel::TDragListBox *list, const QString &text)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->rowText(i) == text)
            return i;
    }
    return -1;
}

void writeRaw(const QByteArray &path, const QByteArray &bytes)
{
#ifdef Q_OS_WIN
    testfiles::write(QString::fromLocal8Bit(path), bytes); // bytes in the ANSI code page
#else
    std::ofstream file(path.toStdString(), std::ios::binary | std::ios::trunc);
    file.write(bytes.constData(), bytes.size());
#endif
}

} // namespace

class TestSaveFailure : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Vantorel")); }
    void writeOfTheOldListKeepsFailing_data();
    void writeOfTheOldListKeepsFailing();
    void utf16LevelListIsNotRead();
    void folderPathThatIsNotUtf8();
};

// The folder is removed from outside and a Delete cannot be saved. Each
// switch or close then fails on that write: after the error, the user is
// asked whether to drop the change. Yes goes on without it; No leaves it
// for the next try.
void TestSaveFailure::writeOfTheOldListKeepsFailing_data()
{
    QTest::addColumn<bool>("byClose");
    QTest::addColumn<bool>("drop");
    QTest::newRow("switch, drop the change") << false << true;
    QTest::newRow("switch, keep the change") << false << false;
    QTest::newRow("close, drop the change") << true << true;
    QTest::newRow("close, keep the change") << true << false;
}

void TestSaveFailure::writeOfTheOldListKeepsFailing()
{
    QFETCH(bool, byClose);
    QFETCH(bool, drop);
#ifdef Q_OS_WIN
    QSKIP("the folder is removed from under the window; on Windows it stays while the window watches it");
#endif

    TGameFolder first;
    first.addLevel("a.qlv", "A");
    first.addLevel("b.qlv", "B");
    first.writeLevelList("[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n");
    TGameFolder second;
    second.addLevel("c.qlv", "C");
    second.writeLevelList("[Race]\r\n001=c.qlv\r\n");
    const QByteArray secondList = second.levelListBytes();
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, first.path(), settings));
    QCOMPARE(form.levelList->count(), 2);
    const QString firstList = first.levelList();
    QDir::setCurrent(second.path());
    std::filesystem::remove_all(first.native().toStdString());

    {
        TShownBox shown;
        TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok, &shown));
        // The focus comes to the first row; a click would start a drag.
        form.levelList->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form.levelList, Qt::Key_Delete);
        QCOMPARE(answer.answered(), 1);
        QCOMPARE(shown.text, errorText(QStringLiteral("Unable to create file \"%1\"").arg(firstList)));
    }

    TShownBox error, question;
    bool closed = false;
    {
        TModalAnswer answer({TModalAnswer::click(QMessageBox::Ok, &error),
                             TModalAnswer::click(drop ? QMessageBox::Yes : QMessageBox::No, &question)});
        if (byClose)
            closed = window.close();
        else
            typeDirectory(window, second.path());
        QCOMPARE(answer.answered(), 2);
    }
    QCOMPARE(error.text, errorText(QStringLiteral("Unable to create file \"%1\"").arg(firstList)));
    QCOMPARE(error.icon, QMessageBox::Critical);
    QCOMPARE(question.title, QStringLiteral("Vantorel"));
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.text, QStringLiteral("The last change to \"%1\" could not be saved.\n"
                                           "Do you want to go on without it?")
                                .arg(firstList));

    if (byClose) {
        QCOMPARE(closed, drop);
        QCOMPARE(window.isVisible(), !drop);
    } else {
        QCOMPARE(controls(window),
                 drop ? QStringLiteral("CBSection on [Race*] LBLevelList on [c.qlv <C>] BAdd on BRemove on")
                      : QStringLiteral("CBSection off [] LBLevelList off [] BAdd off BRemove off"));
        QCOMPARE(settings.bytes(), TSettingsFile::remembering(second.native()));
    }

    // A kept change is tried again at the close, and asked about again.
    if (window.isVisible()) {
        TModalAnswer answer({TModalAnswer::click(QMessageBox::Ok), TModalAnswer::click(QMessageBox::Yes)});
        QVERIFY(window.close());
        QCOMPARE(answer.answered(), drop ? 0 : 2);
    }
    QVERIFY(!QFileInfo::exists(first.path()));
    QCOMPARE(second.levelListBytes(), secondList);
}

// A "LevelList.ini" saved as UTF-16 is reported, lists no game modes and
// is never written over.
void TestSaveFailure::utf16LevelListIsNotRead()
{
    TGameFolder game;
    game.addLevel("a.qlv", "A");
    const QByteArray utf16("\xFF\xFE[\0C\0T\0F\0]\0\r\0\n\0", 16);
    game.writeLevelList(utf16);
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);

    TShownBox shown;
    {
        TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok, &shown));
        QVERIFY(startIn(window, game.path(), settings));
        QTRY_COMPARE(answer.answered(), 1);

        QCOMPARE(shown.text, errorText(QStringLiteral("Unable to read file \"%1\": it is UTF-16 text")
                                           .arg(game.levelList())));
        QCOMPARE(controls(window), QStringLiteral("CBSection off [] LBLevelList off [] BAdd off BRemove off"));
        QCOMPARE(form.fileBrowser->count(), 1);

        clickRow(form.fileBrowser, 0);
        QTest::mouseClick(form.addSelectedButton, Qt::LeftButton);
        QTest::mouseClick(form.addAllButton, Qt::LeftButton);
        QTest::mouseClick(form.addGameModeButton, Qt::LeftButton);
        QVERIFY(window.close());
        QCOMPARE(answer.answered(), 1);
    }
    QCOMPARE(game.levelListBytes(), utf16);
}

// A game folder whose path is no UTF-8 is remembered, listed and saved with
// its exact bytes; a level file whose name would not read back from the
// list is not offered.
void TestSaveFailure::folderPathThatIsNotUtf8()
{
    TGameFolder parent;
#ifndef Q_OS_WIN
    const QByteArray dir = parent.native() + "/g\xe9";
    QCOMPARE(::mkdir(dir.constData(), 0755), 0); // Qt's names cannot carry the byte
#else
    // "\xe9" in the ANSI code page; Windows names hold no "<", so the name
    // that would not read back is not made.
    const QByteArray dir = parent.native() + "\\g\xe9";
    QVERIFY(QDir().mkdir(QString::fromLocal8Bit(dir)));
#endif
    writeRaw(dir + "/a.qlv", testfiles::levelFile("Alpha"));
    writeRaw(dir + "/b.qlv", testfiles::levelFile("Beta"));
#ifndef Q_OS_WIN
    writeRaw(dir + "/x <y.qlv", testfiles::levelFile("Hidden"));
#endif
    writeRaw(dir + "/LevelList.ini", "[CTF]\r\n001=a.qlv\r\n");
    TSettingsFile settings;
    settings.write(TSettingsFile::remembering(dir));

    TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok));
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, parent.path(), settings));
    QCOMPARE(form.fileBrowser->count(), 2);
    QCOMPARE(controls(window), QStringLiteral("CBSection on [CTF*] LBLevelList on [a.qlv <Alpha>] BAdd on BRemove on"));

    clickRow(form.fileBrowser, rowOf(form.fileBrowser, QStringLiteral("b.qlv <Beta>")));
    QTest::mouseClick(form.addSelectedButton, Qt::LeftButton);
    QVERIFY(window.close());

    QCOMPARE(answer.answered(), 0);
#ifndef Q_OS_WIN
    std::ifstream file((dir + "/LevelList.ini").toStdString(), std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    QCOMPARE(QByteArray::fromStdString(saved), QByteArray("[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n"));
#else
    QCOMPARE(testfiles::read(QString::fromLocal8Bit(dir + "/LevelList.ini")),
             QByteArray("[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n"));
#endif
    QCOMPARE(settings.bytes(), TSettingsFile::remembering(dir));
}

QTEST_MAIN(TestSaveFailure)
#include "tst_savefailure.moc"
