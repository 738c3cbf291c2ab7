// The command line as the program reads it: options, errors, and the game
// folder with its exact bytes.

#include "commandline.h"

#include <QCoreApplication>
#include <QTest>

using vantorel::TCommandLine;

// Makes the enum known to Qt's meta-type system, through which addColumn and QFETCH hand the typed
// column values of requests over.
Q_DECLARE_METATYPE(TCommandLine::Request)

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void requests_data();
    void requests();
    void folder_data();
    void folder();
};

void TestCommandLine::initTestCase()
{
    // Runs before the first row. The version rows expect "vantorel 9.8.7\n", so both parts of that
    // text are fixed here and do not follow the real release.
    QCoreApplication::setApplicationName(QStringLiteral("vantorel"));
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
}

void TestCommandLine::requests_data()
{
    // Each row has to stream its values in this order and with exactly these types, which is why
    // the rows without a text pass QString() and not a bare literal.
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<TCommandLine::Request>("request");
    QTest::addColumn<QString>("message"); // the start of it
    QTest::addColumn<bool>("unknownOptions");

    using R = TCommandLine::Request;
    // Only the first line of the help. The rows compare the start of the message, so the option
    // list below it may change freely.
    const QString usage = QStringLiteral("Usage: vantorel [options] [folder]\n");
    // An empty expected message leaves the text unchecked, since every string starts with the
    // empty one.
    QTest::newRow("nothing") << QByteArrayList{"vantorel"} << R::Run << QString() << false;
    QTest::newRow("a folder") << QByteArrayList{"vantorel", "/games"} << R::Run << QString() << false;
    QTest::newRow("--version") << QByteArrayList{"vantorel", "--version"} << R::ShowVersion
                               << QStringLiteral("vantorel 9.8.7\n") << false;
    // An option still counts after a folder, and it wins: the request is ShowVersion and the
    // folder is dropped, as the last check in requests demands.
    QTest::newRow("-v before a folder") << QByteArrayList{"vantorel", "/games", "-v"} << R::ShowVersion
                                        << QStringLiteral("vantorel 9.8.7\n") << false;
    QTest::newRow("--help") << QByteArrayList{"vantorel", "--help"} << R::ShowHelp << usage << false;
    // The program is called by its full path here, yet the usage line must still name it plain
    // "vantorel".
    QTest::newRow("-h, named by its path") << QByteArrayList{"/usr/bin/vantorel", "-h"} << R::ShowHelp << usage
                                           << false;
    // Printed once QApplication has read Qt's own options.
    QTest::newRow("--help-all") << QByteArrayList{"vantorel", "--help-all"} << R::ShowHelpAll << QString() << false;
    // A failure with no unknown option in it, so the flag stays false. It tells this case from
    // "--bogus", which fails with the flag set.
    QTest::newRow("two folders") << QByteArrayList{"vantorel", "/a", "/b"} << R::Fail
                                 << QStringLiteral("vantorel: only one folder can be opened.\n"
                                                   "Try 'vantorel --help' for more information.\n")
                                 << false;
    QTest::newRow("unknown option") << QByteArrayList{"vantorel", "--bogus"} << R::Fail
                                    << QStringLiteral("vantorel: Unknown option 'bogus'.\n"
                                                      "Try 'vantorel --help' for more information.\n")
                                    << true;
    // Qt's own options are only known once QApplication has taken them out.
    QTest::newRow("Qt option") << QByteArrayList{"vantorel", "-platform", "offscreen", "--version"} << R::Fail
                               << QStringLiteral("vantorel: Unknown option") << true;
    // After "--" the text "--version" is a folder name, so the request is Run and no version is
    // shown.
    QTest::newRow("option after --") << QByteArrayList{"vantorel", "--", "--version"} << R::Run << QString()
                                     << false;
}

void TestCommandLine::requests()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(TCommandLine::Request, request);
    QFETCH(QString, message);
    QFETCH(bool, unknownOptions);

    // The second argument is the folder that relative names start from. A fixed one keeps the
    // results independent of where the test is run.
    const TCommandLine commandLine(arguments, "/home/user");
    QCOMPARE(commandLine.request(), request);
    // Compares the start only, and prints the whole message on failure, because the plain check
    // would show just the expression.
    QVERIFY2(commandLine.message().startsWith(message), qPrintable(commandLine.message()));
    QCOMPARE(commandLine.hasUnknownOptions(), unknownOptions);
    if (request == TCommandLine::Request::ShowHelp) {
        QVERIFY(commandLine.message().contains(QStringLiteral("--version")));
        QVERIFY(commandLine.message().contains(QStringLiteral("folder dialog")));
    }
    // Rows such as "Qt option" give just the beginning of the text, so its closing line break is
    // checked apart.
    if (!message.isEmpty())
        QVERIFY(commandLine.message().endsWith(u'\n'));
    // Run with more than one argument is left out, because a folder was given there; folder()
    // checks its value. In the other cases the directory must be null, not merely empty.
    if (request != TCommandLine::Request::Run || arguments.size() == 1)
        QVERIFY(commandLine.directory().isNull());
}

// The folder as a folder dialog would hand it over: absolute and clean,
// byte for byte what was given otherwise.
void TestCommandLine::folder_data()
{
    // Both columns hold bytes, not QString: a name that is no valid UTF-8 would not survive the
    // conversion.
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<QByteArray>("directory");

    QTest::newRow("absolute") << QByteArray("/games/Ferrox2") << QByteArray("/games/Ferrox2");
    QTest::newRow("relative") << QByteArray("Ferrox2") << QByteArray("/home/user/Ferrox2");
    QTest::newRow("dot") << QByteArray(".") << QByteArray("/home/user");
    // Joined to the start folder this is /home/user/../other/./Ferrox2. The ".." takes "user" away
    // and the "." vanishes, which leaves /home/other/Ferrox2.
    QTest::newRow("dot dot") << QByteArray("../other/./Ferrox2") << QByteArray("/home/other/Ferrox2");
    // The root has no parent, so both ".." are dropped and "games" stays directly below it.
    QTest::newRow("above the root") << QByteArray("/../../games") << QByteArray("/games");
    QTest::newRow("trailing and doubled separators") << QByteArray("/games//Ferrox2/") << QByteArray("/games/Ferrox2");
    // The one path that keeps its trailing separator; cutting it would leave an empty name.
    QTest::newRow("root") << QByteArray("/") << QByteArray("/");
    QTest::newRow("no valid UTF-8") << QByteArray("/games/\xE9t\xE9 \xFF") << QByteArray("/games/\xE9t\xE9 \xFF");
    QTest::newRow("spaces and <brackets>") << QByteArray("my games/<Ferrox2>")
                                           << QByteArray("/home/user/my games/<Ferrox2>");
    QTest::newRow("looks like an option") << QByteArray("-odd") << QByteArray("/home/user/-odd");
}

void TestCommandLine::folder()
{
    QFETCH(QByteArray, argument);
    QFETCH(QByteArray, directory);

    // A name such as "-odd" is put after "--", or it would be read as options and the request
    // would not be Run.
    const QByteArrayList arguments =
        argument.startsWith('-') ? QByteArrayList{"vantorel", "--", argument} : QByteArrayList{"vantorel", argument};
    const TCommandLine commandLine(arguments, "/home/user");
    QCOMPARE(commandLine.request(), TCommandLine::Request::Run);
    QCOMPARE(commandLine.directory(), directory);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
