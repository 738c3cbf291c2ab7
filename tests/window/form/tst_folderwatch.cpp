// The game folder and its "LevelList.ini" as other programs treat them
// while the editor is open: the folder removed and restored, the file
// rewritten without a pause, turned into UTF-16 or grown past what the
// editor reads. The window follows, says what it cannot do, and writes
// nothing it was not asked to.

#include "editorwindow.h"
#include "formdriver.h"
#include "modalanswer.h"
#include "windowdriver.h"
#include "testfiles.h"

#include "storage/inidocument.h"
#include "window/form/mainwindow.h"
#include "window/rows/draglistbox.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

using vantorel::MainWindow;

namespace {

const QString MissingState = QStringLiteral(
    "CBSection off [Directory does not exist.*] LBLevelList off [] BAdd off BRemove off");
const QByteArray Start = "[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n\r\n[Race]\r\n001=b.qlv\r\n";

// Another program's write: a new file renamed over the old one.
void renameOver(const QString &path, const QByteArray &bytes)
{
    const QString temporary = path + QStringLiteral(".new");
    testfiles::write(temporary, bytes);
#ifdef Q_OS_WIN
    // Windows refuses a rename over a file while any program has it open,
    // as the editor has for the moment it reads it: the writer tries again.
    for (int attempt = 0; attempt < 200 && !testfiles::renameOver(temporary, path); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (QFileInfo::exists(temporary))
        qFatal("cannot rename over %s", qPrintable(path));
#else
    if (!testfiles::renameOver(temporary, path))
        qFatal("cannot rename over %s", qPrintable(path));
#endif
}

// A game folder installed at <root>/games/Ferrox2, so that the folder and
// the one above it can go and come back; a.qlv and b.qlv ("A", "B") and
// "LevelList.ini" in it.
class TInstall
{
public:
    // With the system's separators, as the window names them.
    QString games() const { return QDir::toNativeSeparators(m_root.filePath(QStringLiteral("games"))); }
    QString folder() const { return games() + QDir::separator() + QStringLiteral("Ferrox2"); }
    QString levelList() const { return folder() + QDir::separator() + QStringLiteral("LevelList.ini"); }
    QByteArray levelListBytes() const { return testfiles::read(levelList()); }

    void install(const QByteArray &levelList) const
    {
        QDir().mkpath(folder());
        testfiles::write(folder() + QStringLiteral("/a.qlv"), testfiles::levelFile("A"));
        testfiles::write(folder() + QStringLiteral("/b.qlv"), testfiles::levelFile("B"));
        testfiles::write(this->levelList(), levelList);
    }

private:
    QTemporaryDir m_root;
};

QStringList browserRows(const MainWindow &w)
{
    const TFormDriver form(w);
    QStringList rows;
    for (int i = 0; i < form.fileBrowser->count(); ++i)
        rows << form.fileBrowser->rowText(i);
    return rows;
}

// Ctrl+Z or Ctrl+Y as typed in the level list, or in the file browser
// while the list is off.
void undoOrRedo(MainWindow &w, bool redo)
{
    activate(w);
    const TFormDriver form(w);
    QWidget *list = form.levelList->isEnabled() ? form.levelList : form.fileBrowser;
    QTest::keyClick(list, redo ? Qt::Key_Y : Qt::Key_Z, Qt::ControlModifier);
}

// Another program that rewrites "LevelList.ini" every 10 to 30 ms, one row
// more each time, until it is stopped (or after 30 s at most).
class TBusyWriter
{
public:
    explicit TBusyWriter(const QString &path)
        : m_thread([this, path] {
            QByteArray bytes = "[CTF]\r\n001=a.qlv\r\n";
            for (int row = 2; !m_stop && row < 3000; ++row) {
                bytes += QByteArray::number(row).rightJustified(3, '0') + "=b.qlv\r\n";
                renameOver(path, bytes);
                std::this_thread::sleep_for(std::chrono::milliseconds(10 + 10 * (row % 3)));
            }
        })
    {
    }
    ~TBusyWriter()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

} // namespace

using FolderStep = std::function<void(const TInstall &install)>;
Q_DECLARE_METATYPE(FolderStep)

class TestFolderWatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Vantorel")); }
    void cleanup() { QDir::setCurrent(QDir::tempPath()); }
    void folderRemovedAndRestored_data();
    void folderRemovedAndRestored();
    void writesThatNeverPause();
    void undoOntoUtf16File_data();
    void undoOntoUtf16File();
    void appendStorm();
};

void TestFolderWatch::folderRemovedAndRestored_data()
{
    QTest::addColumn<FolderStep>("remove");
    QTest::addColumn<FolderStep>("restore");
    QTest::addColumn<QByteArray>("restored"); // "LevelList.ini" once back

    const QByteArray reinstalled = "[Assault]\r\n001=b.qlv\r\n\r\n[CTF]\r\n001=b.qlv\r\n";
    const auto removeAll = [](const QString &path) { std::filesystem::remove_all(QFile::encodeName(path).toStdString()); };
    const auto moved = [](const QString &from, const QString &to) {
        QVERIFY(QDir().rename(from, to));
    };
    QTest::newRow("removed, installed again")
        << FolderStep([=](const TInstall &i) { removeAll(i.folder()); })
        << FolderStep([=](const TInstall &i) { i.install(reinstalled); }) << reinstalled;
    QTest::newRow("the folder above removed, installed again")
        << FolderStep([=](const TInstall &i) { removeAll(i.games()); })
        << FolderStep([=](const TInstall &i) { i.install(reinstalled); }) << reinstalled;
    // A restore from a backup taken after the Delete.
    QTest::newRow("moved away, moved back")
        << FolderStep([=](const TInstall &i) { moved(i.folder(), i.folder() + QStringLiteral(".bak")); })
        << FolderStep([=](const TInstall &i) { moved(i.folder() + QStringLiteral(".bak"), i.folder()); })
        << QByteArray("[Race]\r\n001=b.qlv\r\n\r\n[CTF]\r\n001=b.qlv\r\n");
}

// Gone, the folder shows as at a start in a folder that does not exist,
// and an undo says why it cannot be done; back, it is taken in, and later
// changes of its "LevelList.ini" are seen and edited as before.
void TestFolderWatch::folderRemovedAndRestored()
{
    QFETCH(FolderStep, remove);
    QFETCH(FolderStep, restore);
    QFETCH(QByteArray, restored);
#ifdef Q_OS_WIN
    QSKIP("the folder is removed or moved from under the window; on Windows it stays while the window watches it");
#endif

    TInstall install;
    install.install(Start);
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, install.folder(), settings));
    clickRow(form.levelList, 0);
    QTest::keyClick(form.levelList, Qt::Key_Delete); // a.qlv
    QCOMPARE(install.levelListBytes(), QByteArray("[Race]\r\n001=b.qlv\r\n\r\n[CTF]\r\n001=b.qlv\r\n"));

    remove(install);
    QTRY_COMPARE(controls(window), MissingState);
    QCOMPARE(browserRows(window), QStringList());
    QCOMPARE(form.directoryEdit->text(), install.folder());
    {
        TShownBox error;
        TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok, &error));
        undoOrRedo(window, false);
        QCOMPARE(answer.answered(), 1);
        QCOMPARE(error.text, errorText(QStringLiteral("Unable to create file \"%1\"").arg(install.levelList())));
    }
    QVERIFY(!QFileInfo::exists(install.folder()));
    QCOMPARE(controls(window), MissingState);

    TModalAnswer none(QList<TModalAnswer::Answer>{});
    restore(install);
    QTRY_COMPARE(browserRows(window), QStringList({QStringLiteral("a.qlv <A>"), QStringLiteral("b.qlv <B>")}));
    QTRY_VERIFY(form.gameModeBox->isEnabled());
    QCOMPARE(form.gameModeBox->currentIndex(), 0);
    QCOMPARE(form.levelList->rowText(0), QStringLiteral("b.qlv <B>"));
    QCOMPARE(install.levelListBytes(), restored);

    renameOver(install.levelList(), restored + "\r\n[Zone]\r\n001=a.qlv\r\n");
    QTRY_COMPARE(form.gameModeBox->count(), 3);
    QTest::mouseClick(form.addAllButton, Qt::LeftButton);
    QVERIFY(install.levelListBytes().endsWith("001=b.qlv\r\n002=a.qlv\r\n003=b.qlv\r\n"));
    QVERIFY(install.levelListBytes().contains("[Zone]\r\n001=a.qlv\r\n"));
    QVERIFY(window.close());
    QCOMPARE(none.answered(), 0);
}

// Another program writes the file every 10 to 30 ms: the window does not
// wait for a pause that never comes, and takes in one write after another.
void TestFolderWatch::writesThatNeverPause()
{
    TInstall install;
    install.install(Start);
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, install.folder(), settings));
    QCOMPARE(form.levelList->count(), 2);

    TModalAnswer none(QList<TModalAnswer::Answer>{});
    const TBusyWriter writer(install.levelList());
    QTRY_VERIFY_WITH_TIMEOUT(form.gameModeBox->count() == 1 && form.levelList->count() > 2, 5000);
    const int seen = form.levelList->count();
    QTRY_VERIFY_WITH_TIMEOUT(form.levelList->count() > seen, 5000);
    QCOMPARE(none.answered(), 0);
}

void TestFolderWatch::undoOntoUtf16File_data()
{
    QTest::addColumn<bool>("redo");
    QTest::newRow("undo") << false;
    QTest::newRow("redo") << true;
}

// The file became UTF-16 after a step: the undo or redo is refused with an
// error that names the file, and the file stays as it is.
void TestFolderWatch::undoOntoUtf16File()
{
    QFETCH(bool, redo);

    TInstall install;
    install.install(Start);
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, install.folder(), settings));
    clickRow(form.levelList, 0);
    QTest::keyClick(form.levelList, Qt::Key_Delete);
    if (redo)
        undoOrRedo(window, false);

    const QByteArray utf16("\xFF\xFE[\0C\0T\0F\0]\0\r\0\n\0", 16);
    const QString refused = errorText(QStringLiteral("Unable to read file \"%1\": it is UTF-16 text").arg(install.levelList()));
    TShownBox seen, error;
    TModalAnswer answer({TModalAnswer::click(QMessageBox::Ok, &seen), TModalAnswer::click(QMessageBox::Ok, &error)});
    renameOver(install.levelList(), utf16);
    // The watch finds the file unreadable first.
    QTRY_COMPARE(answer.answered(), 1);
    QCOMPARE(seen.text, refused);
    undoOrRedo(window, redo);
    QTRY_COMPARE(answer.answered(), 2);
    QCOMPARE(error.text, refused);
    QCOMPARE(install.levelListBytes(), utf16);
}

// Another program appends section after section until the file holds a
// million: the editor reads none of that size. It says so, naming the file,
// writes nothing over it, and takes the file in again once it is back to a
// size it reads.
void TestFolderWatch::appendStorm()
{
    TInstall install;
    install.install(Start);
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, install.folder(), settings));

    TShownBox error;
    TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok, &error));
    {
        QFile file(install.levelList());
        QVERIFY(file.open(QIODevice::Append));
        for (int chunk = 0; chunk < 10; ++chunk) {
            QByteArray sections;
            for (int i = 0; i < 100000; ++i)
                sections += "\r\n[M" + QByteArray::number(chunk * 100000 + i) + "]\r\n001=a.qlv\r\n";
            QCOMPARE(file.write(sections), sections.size());
            QVERIFY(file.flush());
        }
    }
    const QByteArray stormed = install.levelListBytes();
    QTRY_COMPARE_WITH_TIMEOUT(answer.answered(), 1, 10000);
    QCOMPARE(error.text, errorText(QStringLiteral("Unable to read file \"%1\": it holds more than %2 sections")
                                       .arg(install.levelList())
                                       .arg(vantorel::TIniDocument::MaxSections)));
    QVERIFY(form.gameModeBox->count() < vantorel::TIniDocument::MaxSections);

    // An edit meanwhile is refused the same way.
    const int before = answer.answered();
    form.levelList->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.levelList, Qt::Key_Down);
    QTest::keyClick(form.levelList, Qt::Key_Up);
    QTest::keyClick(form.levelList, Qt::Key_Delete);
    QTRY_COMPARE(answer.answered(), before + 1);
    QVERIFY2(error.text.startsWith(QStringLiteral("Unable to read file \"%1\"").arg(install.levelList())),
             qPrintable(error.text));
    QCOMPARE(install.levelListBytes(), stormed);

    renameOver(install.levelList(), "[Zone]\r\n001=b.qlv\r\n");
    QTRY_COMPARE(controls(window), QStringLiteral("CBSection on [Zone*] LBLevelList on [b.qlv <B>] BAdd on BRemove on"));
    QCOMPARE(answer.answered(), 2);
}

QTEST_MAIN(TestFolderWatch)
#include "tst_folderwatch.moc"
