// The command line as the program reads it: options, Qt's own among them,
// errors, and the game folder with its exact bytes.

#include "commandline.h"
#include "testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

using vantorel::TCommandLine;

// Makes the two nested types known to Qt's meta-type system, so that they can be column types for
// addColumn and QFETCH in requests().
Q_DECLARE_METATYPE(TCommandLine::Request)
Q_DECLARE_METATYPE(TCommandLine::QtOptions)

// The folder the program is started in.
#ifdef Q_OS_WIN
const QByteArray CurrentDir = "C:\\Users\\user";
#else
// Passed to TCommandLine as the current folder in requests() and folder(). The expected paths in
// folder_data() are written out against it, so "Ferrox2" must give "/home/user/Ferrox2"; a change
// here means changing those rows too.
const QByteArray CurrentDir = "/home/user";
#endif

// Qt Test runs initTestCase() once before the tests, then each test slot once per row that the
// slot of the same name with "_data" adds.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void requests_data();
    void requests();
    void folder_data();
    void folder();
    void fileOrFolder_data();
    void fileOrFolder();

private:
    // Filled by initTestCase() and only read afterwards, so the rows of fileOrFolder() can share
    // it. The folder goes away with the test object.
    QTemporaryDir m_tmp;
};

void TestCommandLine::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("vantorel"));
    // The version rows of requests_data() expect exactly this number, so the two must change
    // together.
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));

#ifndef Q_OS_WIN // the folders fileOrFolder reads; it is skipped on Windows
    QVERIFY(m_tmp.isValid());
    QDir tmp(m_tmp.path());
    QVERIFY(tmp.mkpath(QStringLiteral("game")));
    QVERIFY(tmp.mkpath(QStringLiteral("elsewhere")));
    testfiles::write(tmp.filePath(QStringLiteral("game/LevelList.ini")), "[CTF]\r\n001=castle1.qlv\r\n");
    testfiles::write(tmp.filePath(QStringLiteral("game/castle1.qlv")), testfiles::levelFile("Castle"));
    testfiles::write(tmp.filePath(QStringLiteral("elsewhere/tower.qlv")), testfiles::levelFile("Tower"));
    // The first argument is the link's target. Being relative, it is resolved from the folder of
    // the link, not from the working directory: game/../elsewhere/tower.qlv.
    QVERIFY(QFile::link(QStringLiteral("../elsewhere/tower.qlv"), tmp.filePath(QStringLiteral("game/tower.qlv"))));
    QVERIFY(QFile::link(QStringLiteral("game"), tmp.filePath(QStringLiteral("linked game"))));
#endif
}

void TestCommandLine::requests_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<TCommandLine::QtOptions>("qtOptions");
    QTest::addColumn<TCommandLine::Request>("request");
    QTest::addColumn<QString>("message"); // the start of it

    using R = TCommandLine::Request;
    // Skipped passes over Qt's own options together with their values. Unknown treats them like
    // any other unknown option, which is why "-geometry 10x10 /a" fails further down.
    const auto skipped = TCommandLine::QtOptions::Skipped;
    const auto unknown = TCommandLine::QtOptions::Unknown;
    const QString usage = QStringLiteral("Usage: vantorel [options] [folder]\n");
    const QString version = QStringLiteral("vantorel 9.8.7\n");
    // An empty expected message leaves the text unchecked, since every string starts with the
    // empty one. Such rows pin down the request, not the message.
    QTest::newRow("nothing") << QByteArrayList{"vantorel"} << unknown << R::Run << QString();
    QTest::newRow("a folder") << QByteArrayList{"vantorel", "/games"} << unknown << R::Run << QString();
    QTest::newRow("--version") << QByteArrayList{"vantorel", "--version"} << unknown << R::ShowVersion << version;
    QTest::newRow("-v before a folder") << QByteArrayList{"vantorel", "/games", "-v"} << unknown << R::ShowVersion
                                        << version;
    QTest::newRow("--help") << QByteArrayList{"vantorel", "--help"} << unknown << R::ShowHelp << usage;
    // The usage line names the program by the last part of its path, so "/usr/bin/vantorel" must
    // still give "Usage: vantorel".
    QTest::newRow("-h, named by its path") << QByteArrayList{"/usr/bin/vantorel", "-h"} << unknown << R::ShowHelp
                                           << usage;
    // Printed once an application object can list Qt's own options.
    QTest::newRow("--help-all") << QByteArrayList{"vantorel", "--help-all"} << skipped << R::ShowHelpAll
                                << QString();
    QTest::newRow("two folders") << QByteArrayList{"vantorel", "/a", "/b"} << skipped << R::Fail
                                 << QStringLiteral("vantorel: only one folder can be opened.\n"
                                                   "Try 'vantorel --help' for more information.\n");
    QTest::newRow("unknown option") << QByteArrayList{"vantorel", "--bogus"} << skipped << R::Fail
                                    << QStringLiteral("vantorel: Unknown option 'bogus'.\n"
                                                      "Try 'vantorel --help' for more information.\n");
    // "xcb" goes with -platform and is no folder. The single dash before "bogus" still introduces
    // one whole word; read as separate letters, the message would name another option.
    QTest::newRow("unknown option beside Qt's") << QByteArrayList{"vantorel", "-platform", "xcb", "-bogus"}
                                                << skipped << R::Fail
                                                << QStringLiteral("vantorel: Unknown option 'bogus'.\n");
    // The error wins over a help request on the same line, even though --help-all itself is valid.
    QTest::newRow("unknown option before --help-all") << QByteArrayList{"vantorel", "--bogus", "--help-all"}
                                                      << skipped << R::Fail
                                                      << QStringLiteral("vantorel: Unknown option 'bogus'.\n");
    // Qt's options take their values with them: a value taken as a folder
    // would make two.
    QTest::newRow("Qt's options, then --version")
        << QByteArrayList{"vantorel", "-platform", "offscreen", "--style", "Fusion", "-reverse", "--version"}
        << skipped << R::ShowVersion << version;
    // Only "/a" counts as a folder here: -style=Fusion carries its value within itself,
    // -stylesheet takes "dark.qss" and -qwindowtitle takes "T". Were either value left over, there
    // would be two folders and the request would be Fail.
    QTest::newRow("Qt's options and a folder")
        << QByteArrayList{"vantorel", "-style=Fusion", "/a", "-stylesheet", "dark.qss", "-qwindowtitle", "T"}
        << skipped << R::Run << QString();
    // This message quotes the option with its dash, as typed, while those for unknown options give
    // the bare name.
    QTest::newRow("Qt's option without its value") << QByteArrayList{"vantorel", "-style"} << skipped << R::Fail
                                                   << QStringLiteral("vantorel: Missing value after '-style'.\n");
    // Left over once Qt has taken what it uses.
    QTest::newRow("Qt's option Qt did not take") << QByteArrayList{"vantorel", "-geometry", "10x10", "/a"}
                                                 << unknown << R::Fail
                                                 << QStringLiteral("vantorel: Unknown option 'geometry'.\n");
    // Everything after "--" is a folder name, so this line runs the program with a folder called
    // "--version" and prints no version.
    QTest::newRow("option after --") << QByteArrayList{"vantorel", "--", "--version"} << unknown << R::Run
                                     << QString();
}

void TestCommandLine::requests()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(TCommandLine::QtOptions, qtOptions);
    QFETCH(TCommandLine::Request, request);
    QFETCH(QString, message);

    const TCommandLine commandLine(arguments, CurrentDir, qtOptions);
    QCOMPARE(commandLine.request(), request);
    // Only the start is compared, because the help text goes on after its usage line and two of
    // the error rows leave out the hint that follows.
    QVERIFY2(commandLine.message().startsWith(message), qPrintable(commandLine.message()));
    // Plain help covers the program's own options and what happens without a folder, but must not
    // mention Qt's options; those belong to --help-all.
    if (request == TCommandLine::Request::ShowHelp) {
        QVERIFY(commandLine.message().contains(QStringLiteral("--version")));
        QVERIFY(commandLine.message().contains(QStringLiteral("folder dialog")));
        QVERIFY(!commandLine.message().contains(QStringLiteral("platform")));
    }
    if (!message.isEmpty())
        QVERIFY(commandLine.message().endsWith(u'\n'));
    // A folder is kept only for a request to run. "/games -v" asks for the version, so its folder
    // is dropped, and a line with just the program name (size 1) has none to give. Which folder a
    // running request gets is checked in folder().
    if (request != TCommandLine::Request::Run || arguments.size() == 1)
        QVERIFY(commandLine.directory().isNull());
}

// The folder as a folder dialog would hand it over: absolute and clean,
// byte for byte what was given otherwise.
void TestCommandLine::folder_data()
{
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<QByteArray>("directory");

#ifdef Q_OS_WIN
    // Drive letters, shares and both separators, as the system has them.
    QTest::newRow("absolute") << QByteArray("C:\\Games\\Ferrox2") << QByteArray("C:\\Games\\Ferrox2");
    // Forward slashes become backslashes, the doubled one shrinks to one and the trailing one
    // goes.
    QTest::newRow("slashes, a trailing one") << QByteArray("C:/Games//Ferrox2/") << QByteArray("C:\\Games\\Ferrox2");
    QTest::newRow("relative") << QByteArray("Ferrox2") << QByteArray("C:\\Users\\user\\Ferrox2");
    QTest::newRow("dot dot") << QByteArray("..\\other\\.\\Ferrox2") << QByteArray("C:\\Users\\other\\Ferrox2");
    // A path that starts with a single separator has no drive of its own and takes the one of
    // CurrentDir, here C:.
    QTest::newRow("the current drive's root") << QByteArray("\\Games") << QByteArray("C:\\Games");
    // The separator after the drive stays although trailing ones are dropped elsewhere: "D:" alone
    // would mean the current folder on that drive.
    QTest::newRow("another drive's root") << QByteArray("D:\\") << QByteArray("D:\\");
    QTest::newRow("a share") << QByteArray("\\\\server\\share\\Ferrox2")
                             << QByteArray("\\\\server\\share\\Ferrox2");
    QTest::newRow("spaces and <brackets>") << QByteArray("my games\\<Ferrox2>")
                                           << QByteArray("C:\\Users\\user\\my games\\<Ferrox2>");
    QTest::newRow("looks like an option") << QByteArray("-odd") << QByteArray("C:\\Users\\user\\-odd");
#else
    QTest::newRow("absolute") << QByteArray("/games/Ferrox2") << QByteArray("/games/Ferrox2");
    QTest::newRow("relative") << QByteArray("Ferrox2") << QByteArray("/home/user/Ferrox2");
    QTest::newRow("dot") << QByteArray(".") << QByteArray("/home/user");
    // Joined to /home/user, the ".." steps up to /home, "other" is entered and "." drops out,
    // which leaves /home/other/Ferrox2.
    QTest::newRow("dot dot") << QByteArray("../other/./Ferrox2") << QByteArray("/home/other/Ferrox2");
    // The root has no parent, so each ".." there stays at the root instead of failing.
    QTest::newRow("above the root") << QByteArray("/../../games") << QByteArray("/games");
    QTest::newRow("trailing and doubled separators") << QByteArray("/games//Ferrox2/") << QByteArray("/games/Ferrox2");
    // The one case where a trailing separator must survive, since removing it would leave an empty
    // path.
    QTest::newRow("root") << QByteArray("/") << QByteArray("/");
    // A lone byte E9 or FF is not UTF-8. A detour through QString decoded as UTF-8 would replace
    // such bytes and name another folder, so arguments and results are byte arrays throughout.
    QTest::newRow("no valid UTF-8") << QByteArray("/games/\xE9t\xE9 \xFF") << QByteArray("/games/\xE9t\xE9 \xFF");
    QTest::newRow("spaces and <brackets>") << QByteArray("my games/<Ferrox2>")
                                           << QByteArray("/home/user/my games/<Ferrox2>");
    QTest::newRow("looks like an option") << QByteArray("-odd") << QByteArray("/home/user/-odd");
#endif
}

void TestCommandLine::folder()
{
    QFETCH(QByteArray, argument);
    QFETCH(QByteArray, directory);

    // A name with a leading dash needs "--" before it, or "-odd" would be read as an option and
    // not as a folder.
    const QByteArrayList arguments =
        argument.startsWith('-') ? QByteArrayList{"vantorel", "--", argument} : QByteArrayList{"vantorel", argument};
    const TCommandLine commandLine(arguments, CurrentDir, TCommandLine::QtOptions::Unknown);
    QCOMPARE(commandLine.request(), TCommandLine::Request::Run);
    QCOMPARE(commandLine.directory(), directory);
}

// What the line names on disk: a file opens the folder it lies in (the
// folder of a link, not of its target); a folder that is not there is named
// on standard error as it was typed.
void TestCommandLine::fileOrFolder_data()
{
    QTest::addColumn<QByteArray>("argument");  // from the temporary folder
    QTest::addColumn<QByteArray>("directory"); // in the temporary folder
    QTest::addColumn<bool>("missing");

    QTest::newRow("a folder") << QByteArray("game") << QByteArray("game") << false;
    QTest::newRow("LevelList.ini") << QByteArray("game/LevelList.ini") << QByteArray("game") << false;
    QTest::newRow("a level file") << QByteArray("game/castle1.qlv") << QByteArray("game") << false;
    // The link's target lies in "elsewhere", but the expected folder is the one holding the link,
    // so links must not be resolved before the file name is cut off.
    QTest::newRow("a link to a level file elsewhere") << QByteArray("game/tower.qlv") << QByteArray("game") << false;
    QTest::newRow("a file by steps") << QByteArray("elsewhere/../game/./LevelList.ini") << QByteArray("game")
                                     << false;
    // The link keeps its own name and is not replaced by "game", the folder it points to.
    QTest::newRow("a link to a folder") << QByteArray("linked game") << QByteArray("linked game") << false;
    QTest::newRow("no folder") << QByteArray("gone") << QByteArray("gone") << true;
    // Nothing on disk shows that the last part is meant as a file, so it stays in the directory.
    // The leading "./" is cleaned away there, while the warning still shows it.
    QTest::newRow("a file in no folder") << QByteArray("./gone/LevelList.ini") << QByteArray("gone/LevelList.ini")
                                         << true;
    // The directory loses the trailing slash, but the warning quotes "caf\xE9/" with it and with
    // the same raw byte.
    QTest::newRow("no folder, no valid UTF-8") << QByteArray("caf\xE9/") << QByteArray("caf\xE9") << true;
}

void TestCommandLine::fileOrFolder()
{
    QFETCH(QByteArray, argument);
    QFETCH(QByteArray, directory);
    QFETCH(bool, missing);
#ifdef Q_OS_WIN
    QSKIP("The folder is read as a path from the root \"/\", which no Windows path is.");
#endif

    const QByteArray tmp = testfiles::native(m_tmp.path());
    // The temporary folder is passed as the current one, so the relative arguments of the rows are
    // resolved inside it.
    const TCommandLine commandLine({"/usr/bin/vantorel", argument}, tmp, TCommandLine::QtOptions::Unknown);
    // A missing folder is no error of the command line: the request stays Run and the path is
    // still handed on, with the warning beside it.
    QCOMPARE(commandLine.request(), TCommandLine::Request::Run);
    QCOMPARE(commandLine.directory(), tmp + '/' + directory);
    // Existing paths must give no warning at all. For missing ones the text starts with the bare
    // program name, not "/usr/bin/vantorel", and quotes the argument before any cleaning.
    QCOMPARE(commandLine.warning(),
             missing ? "vantorel: '" + argument + "': Directory does not exist.\n" : QByteArray());
}

// Creates a QCoreApplication without a GUI, so the tests run where there is no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
