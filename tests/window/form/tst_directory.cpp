// Choosing the game directory, the remembered directory, and adding and
// removing game modes, as the user does it; with the files on disk checked
// byte for byte after every step.

#include "formdriver.h"
#include "gamefolder.h"
#include "windowdriver.h"
#include "modalanswer.h"
#include "testfiles.h"

#include "storage/versionstore.h"
#include "window/form/directoryedit.h"
#include "window/form/levellistversions.h"
#include "window/rows/draglistbox.h"
#include "window/form/mainwindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include <optional>

#ifndef Q_OS_WIN
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using vantorel::MainWindow;

namespace {

const QString MissingState = QStringLiteral(
    "CBSection off [Directory does not exist.*] LBLevelList off [] BAdd off BRemove off");
const QString NoModesState = QStringLiteral("CBSection off [] LBLevelList off [] BAdd on BRemove off");
const QString NothingEnabled = QStringLiteral("^CBSection off .* LBLevelList off .* BAdd off BRemove off$");

QStringList browserRows(const MainWindow &w)
{
    const TFormDriver form(w);
    QStringList rows;
    for (int i = 0; i < form.fileBrowser->count(); ++i)
        rows << form.fileBrowser->rowText(i);
    return rows;
}

// Picks `dir` in the folder dialog and presses its OK button.
void pickDirectory(MainWindow &w, const QString &dir)
{
    const TFormDriver form(w);
    TModalAnswer answer([dir](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        files->setDirectory(dir);
        QTest::mouseClick(files->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open),
                          Qt::LeftButton);
    });
    QTest::mouseClick(form.directoryEdit->browseButton(), Qt::LeftButton);
    QCOMPARE(answer.answered(), 1);
}

void selectRow(vantorel::TDragListBox *list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
}

} // namespace

using UserStep = std::function<void(MainWindow &, const QString &dir)>;
Q_DECLARE_METATYPE(UserStep)
// Makes the settings file unwritable in one way (`on` true), or lifts that
// again (`on` false).
using SettingsBlock = std::function<void(const TSettingsFile &settings, bool on)>;
Q_DECLARE_METATYPE(SettingsBlock)

class TestDirectory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void startUp_data();
    void startUp();
    void startFolderIsTheOnlyOneRead();
    void applyDirectory_data();
    void applyDirectory();
    void sameTextDoesNothing();
    void controlStates_data();
    void controlStates();
    void gameModesSorted();
    void createLevelList();
    void addGameMode_data();
    void addGameMode();
    void removeGameMode();
    void settingsUnreadable();
    void levelListUnreadable_data();
    void levelListUnreadable();
    void levelFileUnreadable();
    void settingsCannotBeWritten_data();
    void settingsCannotBeWritten();
    void settingsUnwritableAtClose();
};

void TestDirectory::initTestCase()
{
    QApplication::setApplicationDisplayName(QStringLiteral("Vantorel"));
}

void TestDirectory::cleanup()
{
    QDir::setCurrent(QDir::tempPath());
}

// The directory used at start-up, and what the settings hold afterwards.
void TestDirectory::startUp_data()
{
    QTest::addColumn<QByteArray>("settingsBefore"); // null: no settings file
    QTest::addColumn<bool>("remembered");           // the remembered folder is used

    QTest::newRow("first start") << QByteArray() << false;
    QTest::newRow("remembered folder gone") << TSettingsFile::remembering("/no/such/folder") << false;
    QTest::newRow("remembered folder") << QByteArray("<other>") << true;
}

void TestDirectory::startUp()
{
    QFETCH(QByteArray, settingsBefore);
    QFETCH(bool, remembered);

    TGameFolder here;
    here.addLevel("here.qlv", "Here");
    TGameFolder other;
    other.addLevel("other.qlv", "Other");
    TSettingsFile settings;
    if (settingsBefore == "<other>")
        settingsBefore = TSettingsFile::remembering(other.native());
    if (!settingsBefore.isNull())
        settings.write(settingsBefore);

    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, here.path(), settings));
    const TGameFolder &used = remembered ? other : here;
    QCOMPARE(form.directoryEdit->text(), used.path());
    QCOMPARE(browserRows(window),
             QStringList{remembered ? QStringLiteral("other.qlv <Other>") : QStringLiteral("here.qlv <Here>")});
    QCOMPARE(settings.bytes(), TSettingsFile::remembering(used.native()));
    QCOMPARE(controls(window), NoModesState);
}

// A folder given at start (the command line) is read, and the remembered
// one never is: reading its level file would fail with the error dialog.
void TestDirectory::startFolderIsTheOnlyOneRead()
{
    TGameFolder remembered;
    const testfiles::TUnreadableFile trap(remembered.filePath("trap.qlv"));
    TGameFolder given;
    given.addLevel("given.qlv", "Given");
    TSettingsFile settings;
    settings.write(TSettingsFile::remembering(remembered.native()));

    const TModalAnswer dialogs(TModalAnswer::click(QMessageBox::Ok));
    MainWindow window;
    window.setStartDirectory(given.native());
    QVERIFY(startIn(window, remembered.path(), settings));
    QCOMPARE(dialogs.answered(), 0);
    QCOMPARE(TFormDriver(window).directoryEdit->text(), given.path());
    QCOMPARE(browserRows(window), QStringList{QStringLiteral("given.qlv <Given>")});
    QCOMPARE(settings.bytes(), TSettingsFile::remembering(given.native()));
}

// Enter, the focus leaving the edit and the folder dialog apply a folder;
// a folder that does not exist empties the browser and is not remembered.
void TestDirectory::applyDirectory_data()
{
    QTest::addColumn<UserStep>("apply");
    QTest::addColumn<bool>("exists");

    const UserStep enter = [](MainWindow &w, const QString &dir) { typeDirectory(w, dir); };
    const UserStep tab = [](MainWindow &w, const QString &dir) { typeDirectory(w, dir, Qt::Key_Tab); };
    QTest::newRow("Enter") << enter << true;
    QTest::newRow("focus leaves the edit") << tab << true;
    QTest::newRow("folder dialog OK") << UserStep(pickDirectory) << true;
    QTest::newRow("Enter, missing folder") << enter << false;
    QTest::newRow("focus leaves, missing folder") << tab << false;
    const UserStep commandLine = [](MainWindow &w, const QString &dir) { w.openDirectory(QFile::encodeName(dir)); };
    QTest::newRow("command line") << commandLine << true;
    QTest::newRow("command line, missing folder") << commandLine << false;
}

void TestDirectory::applyDirectory()
{
    QFETCH(UserStep, apply);
    QFETCH(bool, exists);

    TGameFolder first;
    first.addLevel("first.qlv", "First");
    first.writeLevelList("[CTF]\r\n001=first.qlv\r\n");
    TGameFolder second;
    second.addLevel("second.qlv", "Second");
    second.writeLevelList("[Race]\r\n001=second.qlv\r\n");
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, first.path(), settings));

    const QString target = exists ? second.path() : second.path() + QStringLiteral("/missing");
    apply(window, target);
    QCOMPARE(form.directoryEdit->text(), target);
    if (exists) {
        QCOMPARE(browserRows(window), QStringList{QStringLiteral("second.qlv <Second>")});
        QCOMPARE(settings.bytes(), TSettingsFile::remembering(second.native()));
        QCOMPARE(controls(window), QStringLiteral("CBSection on [Race*] LBLevelList on [second.qlv <Second>] "
                                                  "BAdd on BRemove on"));
    } else {
        QCOMPARE(browserRows(window), QStringList{});
        QCOMPARE(settings.bytes(), TSettingsFile::remembering(first.native()));
        QCOMPARE(controls(window), MissingState);
    }
    QCOMPARE(first.levelListBytes(), QByteArray("[CTF]\r\n001=first.qlv\r\n"));
    QCOMPARE(second.levelListBytes(), QByteArray("[Race]\r\n001=second.qlv\r\n"));
}

// Only a different text is applied: the same folder again is not reread.
void TestDirectory::sameTextDoesNothing()
{
    TGameFolder game;
    game.addLevel("a.qlv", "A");
    TSettingsFile settings;
    MainWindow window;
    QVERIFY(startIn(window, game.path(), settings));
    game.addLevel("b.qlv", "B");
    game.writeLevelList("[CTF]\r\n");

    typeDirectory(window, game.path());
    typeDirectory(window, game.path(), Qt::Key_Tab);
    QCOMPARE(browserRows(window), QStringList{QStringLiteral("a.qlv <A>")});
    QCOMPARE(controls(window), NoModesState);
}

void TestDirectory::controlStates_data()
{
    QTest::addColumn<QByteArray>("levelList"); // null: no "LevelList.ini"
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("state");

    QTest::newRow("directory missing") << QByteArray() << true << MissingState;
    QTest::newRow("no level list file") << QByteArray() << false << NoModesState;
    QTest::newRow("level list without game modes") << QByteArray("; nothing\r\n") << false << NoModesState;
    QTest::newRow("with game modes")
        << QByteArray("[CTF]\r\n001=a.qlv\r\n002=gone.qlv\r\n003=b.qlv\r\n") << false
        << QStringLiteral("CBSection on [CTF*] LBLevelList on [a.qlv <A>|b.qlv <>] BAdd on BRemove on");
    // A section named "" can be listed but holds no list the file can
    // address: edits to it would be lost, so its list stays disabled.
    QTest::newRow("game mode with an empty name")
        << QByteArray("[]\r\n001=a.qlv\r\n") << false
        << QStringLiteral("CBSection on [*] LBLevelList off [] BAdd on BRemove on");
}

void TestDirectory::controlStates()
{
    QFETCH(QByteArray, levelList);
    QFETCH(bool, missing);
    QFETCH(QString, state);

    TGameFolder game;
    game.addLevel("a.qlv", "A");
    game.addLevel("b.qlv", "");
    if (!levelList.isNull())
        game.writeLevelList(levelList);
    TSettingsFile settings;
    MainWindow window;
    QVERIFY(startIn(window, game.path(), settings));
    if (missing)
        typeDirectory(window, game.path() + QStringLiteral("/missing"));
    QCOMPARE(controls(window), state);
    QCOMPARE(game.hasLevelList(), !levelList.isNull());
}

// The box sorts ignoring case; the first game mode is selected and loaded.
void TestDirectory::gameModesSorted()
{
    TGameFolder game;
    game.addLevel("a.qlv", "Alpha");
    game.writeLevelList("[b]\r\n\r\n[A]\r\n001=a.qlv\r\n\r\n[c]\r\n");
    TSettingsFile settings;
    MainWindow window;
    QVERIFY(startIn(window, game.path(), settings));
    QCOMPARE(controls(window),
             QStringLiteral("CBSection on [A*|b|c] LBLevelList on [a.qlv <Alpha>] BAdd on BRemove on"));
}

// "+" in a folder without "LevelList.ini" asks first; the file is made
// only by a new game mode.
void TestDirectory::createLevelList()
{
    TGameFolder game;
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, game.path(), settings));

    TShownBox question;
    {
        TModalAnswer answer(TModalAnswer::click(QMessageBox::No, &question));
        QTest::mouseClick(form.addGameModeButton, Qt::LeftButton);
        QCOMPARE(answer.answered(), 1);
    }
    QCOMPARE(question.title, QStringLiteral("Add game mode"));
    QCOMPARE(question.text, QStringLiteral("There is no level list file in this directory.\n"
                                           "Do you want it to be created?"));
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.defaultButton, QMessageBox::Yes);
    QCOMPARE(question.escapeButton, QMessageBox::No);
    QVERIFY(!game.hasLevelList());
    QCOMPARE(controls(window), NoModesState);

    {
        TModalAnswer answer({TModalAnswer::click(QMessageBox::Yes), TModalAnswer::enter(QStringLiteral("CTF"), false)});
        QTest::mouseClick(form.addGameModeButton, Qt::LeftButton);
        QCOMPARE(answer.answered(), 2);
    }
    QVERIFY(!game.hasLevelList());

    TModalAnswer::TShownInput input;
    TModalAnswer answer({TModalAnswer::click(QMessageBox::Yes), TModalAnswer::enter(QStringLiteral("CTF"), true, &input)});
    QTest::mouseClick(form.addGameModeButton, Qt::LeftButton);
    QCOMPARE(answer.answered(), 2);
    QCOMPARE(input.title, QStringLiteral("Add game mode"));
    QCOMPARE(input.label, QStringLiteral("Enter the name of the new game mode."));
    QCOMPARE(input.text, QString());
    QCOMPARE(game.levelListBytes(), QByteArray("[CTF]\r\n"));
    QCOMPARE(controls(window), QStringLiteral("CBSection on [CTF*] LBLevelList on [] BAdd on BRemove on"));
}

// A new name beside 'CTF': refused with an error when the file could not
// keep it apart (or would not read it back), else added at its sorted
// place and selected.
void TestDirectory::addGameMode_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error"); // empty: accepted
    QTest::addColumn<QString>("state");

    const QByteArray modes =
        "[Zone]\r\n\r\n[CTF]\r\n001=a.qlv\r\n\r\n[" + testfiles::systemBytes(QStringLiteral("\u00E9t\u00E9")) + "]\r\n";
    const QString unchanged =
        QStringLiteral("CBSection on [CTF*|Zone|\u00E9t\u00E9] LBLevelList on [a.qlv <A>] BAdd on BRemove on");
    QTest::newRow("exists") << modes << QStringLiteral("CTF")
                            << QStringLiteral("The game mode \"CTF\" already exists.") << unchanged;
    QTest::newRow("empty") << modes << QString() << QStringLiteral("A name is needed.") << unchanged;
    QTest::newRow("differs in ASCII case only")
        << modes << QStringLiteral("ctf") << QStringLiteral("The game mode \"ctf\" already exists.") << unchanged;
    QTest::newRow("comment") << modes << QStringLiteral(";CTF")
                             << QStringLiteral("A game mode name cannot begin with \";\".") << unchanged;
    QTest::newRow("line feed") << modes << QStringLiteral("A\nB")
                               << QStringLiteral("A game mode name cannot hold a line break.") << unchanged;
    QTest::newRow("carriage return") << modes << QStringLiteral("A\rB")
                                     << QStringLiteral("A game mode name cannot hold a line break.") << unchanged;
    QTest::newRow("new, kept as typed")
        << modes << QStringLiteral(" race ") << QString()
        << QStringLiteral("CBSection on [ race *|CTF|Zone|\u00E9t\u00E9] LBLevelList on [] BAdd on BRemove on");
    QTest::newRow("new, differs in a non-ASCII letter's case")
        << modes << QStringLiteral("\u00C9t\u00E9") << QString()
        << QStringLiteral("CBSection on [CTF|Zone|\u00C9t\u00E9*|\u00E9t\u00E9] LBLevelList on [] BAdd on BRemove on");
    QTest::newRow("empty, beside a game mode without a name")
        << QByteArray("[]\r\n001=a.qlv\r\n") << QString() << QStringLiteral("A name is needed.")
        << QStringLiteral("CBSection on [*] LBLevelList off [] BAdd on BRemove on");
}

void TestDirectory::addGameMode()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, name);
    QFETCH(QString, error);
    QFETCH(QString, state);

    TGameFolder game;
    game.addLevel("a.qlv", "A");
    game.writeLevelList(before);
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, game.path(), settings));

    TShownBox shown;
    TModalAnswer answer({TModalAnswer::enter(name), TModalAnswer::click(QMessageBox::Ok, &shown)});
    QTest::mouseClick(form.addGameModeButton, Qt::LeftButton);
    QCOMPARE(answer.answered(), error.isEmpty() ? 1 : 2);
    QCOMPARE(shown.text, error);
    if (!error.isEmpty()) {
        QCOMPARE(shown.title, QStringLiteral("Add game mode"));
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.buttons, QMessageBox::Ok);
        QCOMPARE(game.levelListBytes(), before);
    } else {
        QCOMPARE(game.levelListBytes(), before + "\r\n[" + testfiles::systemBytes(name) + "]\r\n");
    }
    QCOMPARE(controls(window), state);
}

void TestDirectory::removeGameMode()
{
    TGameFolder game;
    game.addLevel("a.qlv", "A");
    game.addLevel("b.qlv", "B");
    const QByteArray before = "[Race]\r\n001=b.qlv\r\n\r\n[CTF]\r\n001=a.qlv\r\n";
    game.writeLevelList(before);
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, game.path(), settings));

    TShownBox question;
    {
        TModalAnswer answer(TModalAnswer::click(QMessageBox::No, &question));
        QTest::mouseClick(form.removeGameModeButton, Qt::LeftButton);
        QCOMPARE(answer.answered(), 1);
    }
    QCOMPARE(question.title, QStringLiteral("Remove game mode"));
    QCOMPARE(question.text, QStringLiteral("Do you really want to remove the selected game mode \"CTF\"?"));
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.defaultButton, QMessageBox::Yes);
    QCOMPARE(question.escapeButton, QMessageBox::No);
    QCOMPARE(game.levelListBytes(), before);

    {
        TModalAnswer answer(TModalAnswer::click(QMessageBox::Yes));
        QTest::mouseClick(form.removeGameModeButton, Qt::LeftButton);
    }
    QCOMPARE(game.levelListBytes(), QByteArray("[Race]\r\n001=b.qlv\r\n"));
    QCOMPARE(controls(window), QStringLiteral("CBSection on [Race*] LBLevelList on [b.qlv <B>] BAdd on BRemove on"));

    {
        TModalAnswer answer(TModalAnswer::click(QMessageBox::Yes));
        QTest::mouseClick(form.removeGameModeButton, Qt::LeftButton);
    }
    QCOMPARE(game.levelListBytes(), QByteArray(""));
    QVERIFY(game.hasLevelList());
    QCOMPARE(controls(window), NoModesState);
}

// A settings file that cannot be read is reported; the editor works on
// and never writes it, neither on a directory switch nor on close.
void TestDirectory::settingsUnreadable()
{
    TGameFolder first;
    first.writeLevelList("[CTF]\r\n");
    TGameFolder second;
    second.addLevel("a.qlv", "A");
    TSettingsFile settings;
    const testfiles::TUnreadableFile unreadable(settings.path());

    MainWindow window;
    TShownBox shown;
    {
        TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok, &shown));
        QVERIFY(startIn(window, first.path(), settings));
        QCOMPARE(answer.answered(), 1);
    }
    QCOMPARE(shown.title, QStringLiteral("Vantorel"));
    QVERIFY2(shown.text.startsWith(QStringLiteral("Unable to open file \"") + settings.path()), qPrintable(shown.text));
    QCOMPARE(controls(window), QStringLiteral("CBSection on [CTF*] LBLevelList on [] BAdd on BRemove on"));

    typeDirectory(window, second.path());
    QCOMPARE(browserRows(window), QStringList{QStringLiteral("a.qlv <A>")});
    QVERIFY(unreadable.isIntact());
    window.close();
    QVERIFY(!window.isVisible());
    QVERIFY(unreadable.isIntact());
}

// A "LevelList.ini" that cannot be read leaves the game-mode and level-list
// controls disabled until a folder is applied that works.
void TestDirectory::levelListUnreadable_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::newRow("at start") << true;
    QTest::newRow("switching from a working folder") << false;
}

void TestDirectory::levelListUnreadable()
{
    QFETCH(bool, atStart);

    TGameFolder broken;
    broken.addLevel("a.qlv", "A");
    const testfiles::TUnreadableFile unreadable(broken.levelList());
    TGameFolder working;
    working.addLevel("b.qlv", "B");
    working.writeLevelList("[CTF]\r\n001=b.qlv\r\n");
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);
    TShownBox shown;
    {
        TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok, &shown));
        if (atStart) {
            QVERIFY(startIn(window, broken.path(), settings));
        } else {
            QVERIFY(startIn(window, working.path(), settings));
            typeDirectory(window, broken.path());
        }
        QCOMPARE(answer.answered(), 1);
    }
    QVERIFY2(shown.text.startsWith(QStringLiteral("Unable to open file \"") + broken.levelList()),
             qPrintable(shown.text));
    QVERIFY(QRegularExpression(NothingEnabled).match(controls(window)).hasMatch());
    QCOMPARE(browserRows(window), QStringList{QStringLiteral("a.qlv <A>")});

    // Nothing the user does reaches either file.
    selectRow(form.fileBrowser, 0);
    QTest::mouseClick(form.addSelectedButton, Qt::LeftButton);
    QTest::mouseClick(form.addAllButton, Qt::LeftButton);
    QTest::mouseClick(form.addGameModeButton, Qt::LeftButton);
    QVERIFY(unreadable.isIntact());
    QCOMPARE(working.levelListBytes(), QByteArray("[CTF]\r\n001=b.qlv\r\n"));

    typeDirectory(window, working.path());
    QCOMPARE(controls(window), QStringLiteral("CBSection on [CTF*] LBLevelList on [b.qlv <B>] BAdd on BRemove on"));
}

// A level file that cannot be read while a game mode loads: the rows read
// so far show, but the list stays disabled, so the rest of the game mode
// is never lost by a save.
void TestDirectory::levelFileUnreadable()
{
    TGameFolder game;
    game.addLevel("a.qlv", "A");
    game.addLevel("c.qlv", "C");
    const testfiles::TUnreadableFile unreadable(game.filePath("bad.dat"));
    const QByteArray before = "[CTF]\r\n001=a.qlv\r\n002=bad.dat\r\n003=c.qlv\r\n\r\n[Race]\r\n001=c.qlv\r\n";
    game.writeLevelList(before);
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);
    TShownBox shown;
    {
        TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok, &shown));
        QVERIFY(startIn(window, game.path(), settings));
        QCOMPARE(answer.answered(), 1);
    }
    QVERIFY2(shown.text.startsWith(QStringLiteral("Unable to open file")), qPrintable(shown.text));
    const QString partial =
        QStringLiteral("CBSection on [CTF*|Race] LBLevelList off [a.qlv <A>] BAdd on BRemove on");
    QCOMPARE(controls(window), partial);

    selectRow(form.fileBrowser, 1);
    QTest::mouseClick(form.addSelectedButton, Qt::LeftButton);
    QTest::mouseClick(form.addAllButton, Qt::LeftButton);
    QTest::keyClick(form.levelList, Qt::Key_Delete);
    QCOMPARE(controls(window), partial);
    QCOMPARE(game.levelListBytes(), before);

    // Another game mode loads whole and can be edited again.
    form.gameModeBox->setFocus();
    QTest::keyClick(form.gameModeBox, Qt::Key_Down);
    QCOMPARE(controls(window),
             QStringLiteral("CBSection on [CTF|Race*] LBLevelList on [c.qlv <C>] BAdd on BRemove on"));
    QCOMPARE(game.levelListBytes(), before);
}

#ifndef Q_OS_WIN
// The test function's row again in a child process that runs as an
// ordinary user, for whom permission bits hold; true when it passed.
bool passesAsOrdinaryUser()
{
    QProcess child;
    // Its closing totals must not stand for this run's.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The versions its window keeps go where that user may write.
    QTemporaryDir state;
    QFile::setPermissions(state.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
    child.setProcessEnvironment(environment);
    child.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
    });
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("%1:%2").arg(QLatin1String(QTest::currentTestFunction()),
                                             QLatin1String(QTest::currentDataTag()))});
    const bool passed =
        child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    if (!passed) {
        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("FAIL") || line.contains("Loc:") || line.contains("Actual") || line.contains("Expected"))
                qWarning("as an ordinary user: %s", line.constData());
        }
    }
    return passed;
}
#endif

void TestDirectory::settingsCannotBeWritten_data()
{
    QTest::addColumn<SettingsBlock>("block");
    QTest::addColumn<QString>("error"); // how the message begins
    QTest::addColumn<bool>("asOrdinaryUser");

    const QString created = QStringLiteral("Unable to create file \"%1\"");
    // What stands in the file's place goes again when lifted: the next
    // write makes the file anew.
    QTest::newRow("a folder in its place") << SettingsBlock([](const TSettingsFile &settings, bool on) {
        QFile::remove(settings.path());
        if (on)
            QVERIFY(QDir().mkdir(settings.path()));
        else
            QVERIFY(QDir().rmdir(settings.path()));
    }) << created << false;
#ifndef Q_OS_WIN
    QTest::newRow("a FIFO in its place") << SettingsBlock([](const TSettingsFile &settings, bool on) {
        QFile::remove(settings.path());
        if (on)
            QCOMPARE(::mkfifo(QFile::encodeName(settings.path()).constData(), 0600), 0);
    }) << created << false;
#endif
    // Lifted while the level list is edited, which it would stop as well.
    QTest::newRow("a full disk") << SettingsBlock([](const TSettingsFile &, bool on) {
        static std::optional<testfiles::TFileSizeLimit> fullDisk;
        if (on)
            fullDisk.emplace(8);
        else
            fullDisk.reset();
    }) << QStringLiteral("Stream write error") << false;
#ifndef Q_OS_WIN
    // The file read-only too: a file that may be written could be written
    // in place.
    QTest::newRow("a read-only configuration folder") << SettingsBlock([](const TSettingsFile &settings, bool on) {
        const QFile::Permissions write = on ? QFile::Permissions() : QFile::WriteOwner;
        QVERIFY(QFile::setPermissions(settings.path(), QFile::ReadOwner | write));
        QVERIFY(QFile::setPermissions(QFileInfo(settings.path()).path(), QFile::ReadOwner | QFile::ExeOwner | write));
    }) << created << true;
#endif
}

// A folder switch while "vantorel.ini" cannot be written reports that once
// and opens the folder all the same, which is remembered until the window
// closes. Nothing else is lost: the level list is edited as ever, and once
// the file can be written the next switch writes it.
void TestDirectory::settingsCannotBeWritten()
{
    QFETCH(SettingsBlock, block);
    QFETCH(QString, error);
    QFETCH(bool, asOrdinaryUser);
#ifndef Q_OS_WIN
    if (asOrdinaryUser && ::geteuid() == 0) {
        QVERIFY(passesAsOrdinaryUser());
        return;
    }
#else
    Q_UNUSED(asOrdinaryUser);
#endif

    TGameFolder first;
    first.addLevel("a.qlv", "A");
    first.writeLevelList("[CTF]\r\n001=a.qlv\r\n");
    TGameFolder second;
    second.addLevel("b.qlv", "B");
    second.writeLevelList("[Race]\r\n001=b.qlv\r\n");
    TSettingsFile settings;
    MainWindow window;
    const TFormDriver form(window);
    QVERIFY(startIn(window, first.path(), settings));
    const QString firstState =
        QStringLiteral("CBSection on [CTF*] LBLevelList on [a.qlv <A>] BAdd on BRemove on");
    const QString secondState =
        QStringLiteral("CBSection on [Race*] LBLevelList on [b.qlv <B>] BAdd on BRemove on");
    const QByteArray remembered = settings.bytes();
    // The second file is kept as a version already: a full disk meets the
    // settings alone, not a copy of that file.
    vantorel::TVersionStore(vantorel::TLevelListVersions::storeRoot(), testfiles::native(second.levelList()))
        .record(second.levelListBytes(), 0);

    TShownBox shown;
    {
        TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok, &shown));
        block(settings, true);
        typeDirectory(window, second.path());
        block(settings, false);
        QCOMPARE(answer.answered(), 1);
    }
    QCOMPARE(shown.title, QStringLiteral("Vantorel"));
    const QString message = error.arg(settings.path());
    QVERIFY2(shown.text.startsWith(message), qPrintable(shown.text));
    QCOMPARE(controls(window), secondState);
    QCOMPARE(browserRows(window), QStringList{QStringLiteral("b.qlv <B>")});

    TModalAnswer none(QList<TModalAnswer::Answer>{});
    selectRow(form.fileBrowser, 0);
    QTest::mouseClick(form.addSelectedButton, Qt::LeftButton);
    QCOMPARE(second.levelListBytes(), QByteArray("[Race]\r\n001=b.qlv\r\n002=b.qlv\r\n"));

    // Told once: the next switches say nothing.
    block(settings, true);
    typeDirectory(window, first.path());
    QCOMPARE(controls(window), firstState);
    typeDirectory(window, second.path());
    QCOMPARE(controls(window), QStringLiteral("CBSection on [Race*] LBLevelList on [b.qlv <B>|b.qlv <B>] "
                                              "BAdd on BRemove on"));
    block(settings, false);
    QCOMPARE(none.answered(), 0);
    if (QFileInfo(settings.path()).isFile())
        QCOMPARE(settings.bytes(), remembered);

    // Writable again: the next switch remembers its folder, and the close
    // writes nothing else.
    typeDirectory(window, first.path());
    QCOMPARE(settings.bytes(), TSettingsFile::remembering(first.native()));
    QVERIFY(window.close());
    QCOMPARE(settings.bytes(), TSettingsFile::remembering(first.native()));
    QCOMPARE(first.levelListBytes(), QByteArray("[CTF]\r\n001=a.qlv\r\n"));
    QCOMPARE(none.answered(), 0);
}

// While the settings file cannot be written, the directory last applied is
// remembered in memory; the close lets it go without a word once the user
// was told.
void TestDirectory::settingsUnwritableAtClose()
{
    TGameFolder first;
    TGameFolder second;
    TSettingsFile settings;
    MainWindow window;
    QVERIFY(startIn(window, first.path(), settings));
    QVERIFY(QFile::remove(settings.path()));
    QVERIFY(QDir().mkdir(settings.path()));
    {
        TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok));
        typeDirectory(window, second.path());
        QCOMPARE(answer.answered(), 1);
    }
    TModalAnswer none(QList<TModalAnswer::Answer>{});
    QVERIFY(window.close());
    QVERIFY(QFileInfo(settings.path()).isDir());
    QCOMPARE(none.answered(), 0);
}

QTEST_MAIN(TestDirectory)
#include "tst_directory.moc"
