// The program as a user starts it: its options, a game folder given on the
// command line, and where it keeps its settings as a portable copy and
// installed. Every case runs the real executable. On Windows the
// installation is made beforehand on the build machine (see
// CMakeLists.txt).

#include "testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#ifdef Q_OS_WIN
#include <QStandardPaths>
#else
#include <sys/stat.h>
#endif

namespace {

#ifdef Q_OS_WIN
const QString ExeSuffix = QStringLiteral(".exe");
#else
const QString ExeSuffix;
#endif

// The path of `name` (bytes, "/" between folders) in `dir` as the program
// shows and remembers it: with the system's separators, in its 8-bit code
// page.
QByteArray shownPath(const QString &dir, QByteArray name)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(dir).toLocal8Bit() + '\\' + name.replace('/', '\\');
#else
    return testfiles::native(dir) + '/' + name;
#endif
}

QByteArray remembering(const QByteArray &dir)
{
    return "[Vantorel]\r\nFerroxDir=" + dir + "\r\n";
}

// Every file under `dir`, with its content.
QMap<QString, QByteArray> filesUnder(const QString &dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), testfiles::read(path));
    }
    return files;
}

#ifndef Q_OS_WIN
// A shell command that runs "$0" with one argument: the bytes of `argument`
// as printf makes them, so that bytes no text can hold reach the program.
QStringList rawArgument(const QString &program, const QByteArray &argument)
{
    QString escaped;
    for (const char c : argument)
        escaped += QStringLiteral("\\0%1").arg(uint(uchar(c)), 3, 8, QLatin1Char('0'));
    return {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf '%b' \"$1\")\""), program, escaped};
}
#endif

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString path(const QString &name) const { return m_tmp.filePath(name); }
#ifdef Q_OS_WIN
    QString prefix() const { return QStringLiteral(INSTALLED_PREFIX); }
#else
    QString prefix() const { return path(QStringLiteral("prefix")); }
#endif
    QString configDir() const { return path(QStringLiteral("config")); }
    // Where the installed program keeps its settings.
    QString configFile() const;
    // The executable a row names: "portable/vantorel" or "prefix/bin/vantorel".
    QString executable(const QString &name) const
    {
        return (name.startsWith(u"prefix/") ? prefix() + name.mid(6) : path(name)) + ExeSuffix;
    }
    // Without a platform: no display at all, as on a text console.
    QProcessEnvironment environment(const QString &platform = QString()) const;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void options_data();
    void options();
    void opens_data();
    void opens();
    void settingsPlace_data();
    void settingsPlace();
};

QString TestProgram::configFile() const
{
#ifdef Q_OS_WIN
    // The user's roaming application data folder, which the environment
    // cannot move.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/vantorel.ini");
#else
    return configDir() + QStringLiteral("/vantorel/vantorel.ini");
#endif
}

QProcessEnvironment TestProgram::environment(const QString &platform) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
    return env;
}

void TestProgram::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    QDir tmp(m_tmp.path());
    for (const char *dir : {"home", "runtime", "portable", "game"})
        QVERIFY(tmp.mkpath(QString::fromLatin1(dir)));
    testfiles::write(path(QStringLiteral("game/LevelList.ini")), "[CTF]\r\n001=castle1.qlv\r\n");
    testfiles::write(path(QStringLiteral("game/castle1.qlv")), testfiles::levelFile("Castle"));
    QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A folder whose name is no valid UTF-8.
#ifdef Q_OS_WIN
    QCoreApplication::setApplicationName(QStringLiteral("vantorel")); // for configFile()
    QVERIFY(tmp.mkdir(QString::fromLocal8Bit("game/caf\xE9\xE9")));
#else
    QCOMPARE(::mkdir((testfiles::native(path(QStringLiteral("game"))) + "/caf\xE9\xE9").constData(), 0755), 0);
#endif

    // A portable copy: the executable as built, copied anywhere.
    QVERIFY(QFile::copy(QStringLiteral(VANTOREL_EXE), executable(QStringLiteral("portable/vantorel"))));
#ifdef Q_OS_WIN
    QVERIFY(QFile::exists(executable(QStringLiteral("prefix/bin/vantorel"))));
#else
    // An installation, as cmake --install makes it.
    QProcess install;
    install.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    install.start(QStringLiteral(CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(BUILD_DIR), QStringLiteral("--prefix"), prefix()});
    QVERIFY(install.waitForFinished(60000));
    QCOMPARE(install.exitCode(), 0);
    QVERIFY(QFile::exists(prefix() + QStringLiteral("/bin/vantorel")));
#endif
}

// QTemporaryDir cannot remove names that are no UTF-8.
void TestProgram::cleanupTestCase()
{
    std::filesystem::remove_all(testfiles::native(m_tmp.path()).toStdString());
}

void TestProgram::init()
{
    QDir(configDir()).removeRecursively();
    QFile::remove(configFile());
    QFile::remove(prefix() + QStringLiteral("/bin/vantorel.ini"));
    QFile::remove(path(QStringLiteral("portable/vantorel.ini")));
}

// Answers that need no window need no display either.
void TestProgram::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // the start of standard output
    QTest::addColumn<QString>("err"); // a part of standard error

    // The program names itself by its file, "vantorel.exe" on Windows.
    const QString program = QStringLiteral("vantorel") + ExeSuffix;
    const QString version = QStringLiteral("vantorel " VANTOREL_VERSION "\n");
    const QString usage = QStringLiteral("Usage: %1 [options] [folder]\n").arg(program);
    const QString unknown = QStringLiteral("%1: Unknown option 'bogus'.\n").arg(program);
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QString();
    QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QString();
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QString();
    // Lists Qt's own options too, naming the program as --help does.
    QTest::newRow("--help-all") << QStringList{"--help-all"} << 0 << usage << QString();
    QTest::newRow("--help-all beside Qt's option") << QStringList{"-platform", "xcb", "--help-all"} << 0 << usage
                                                   << QString();
    QTest::newRow("two folders") << QStringList{"/a", "/b"} << 1 << QString()
                                 << QStringLiteral("%1: only one folder can be opened.").arg(program);
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 1 << QString() << unknown;
    QTest::newRow("unknown option beside Qt's") << QStringList{"-style", "Fusion", "-bogus", "/a"} << 1 << QString()
                                                << unknown;
    QTest::newRow("Qt's own options") << QStringList{"-platform", "xcb", "-reverse", "--version"} << 0 << version
                                      << QString();
}

void TestProgram::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcess program;
    program.setProcessEnvironment(environment());
    QVERIFY(testfiles::startProgram(program, QStringLiteral(VANTOREL_EXE), arguments));
    QVERIFY(program.waitForFinished(30000));
    // Lines end as the system's text files do.
    const QString stdOut = QString::fromLocal8Bit(program.readAllStandardOutput()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString stdErr = QString::fromLocal8Bit(program.readAllStandardError()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == exitCode, qPrintable(stdErr));
    if (out.isEmpty())
        QCOMPARE(stdOut, QString());
    else
        QVERIFY2(stdOut.startsWith(out), qPrintable(stdOut));
    if (arguments.contains(QStringLiteral("--help-all")))
        QVERIFY2(stdOut.contains(QStringLiteral("--platform <")) && stdOut.contains(QStringLiteral("  folder ")),
                 qPrintable(stdOut));
    QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
    QVERIFY(!QFile::exists(configDir()));
    QVERIFY(!QFile::exists(configFile()));
}

// The window without a display, on the platform Qt's own option names: the
// folder it opens is the one it remembers. A file opens the folder it lies
// in; a folder that is not there is also named on standard error.
void TestProgram::opens_data()
{
    QTest::addColumn<QStringList>("arguments"); // after -platform offscreen, from the temporary folder
    QTest::addColumn<QByteArray>("opens");      // null: none, for it is not there
    QTest::addColumn<QByteArray>("err");        // a line on standard error

    QTest::newRow("a folder") << QStringList{"game"} << QByteArray("game") << QByteArray();
    QTest::newRow("Qt's options around it")
        << QStringList{"-style", "Fusion", "-reverse", "game", "--qwindowtitle", "T"} << QByteArray("game")
        << QByteArray();
    QTest::newRow("LevelList.ini") << QStringList{"game/LevelList.ini"} << QByteArray("game") << QByteArray();
    QTest::newRow("a level file, absolute") << QStringList{path(QStringLiteral("game/castle1.qlv"))}
                                            << QByteArray("game") << QByteArray();
    QTest::newRow("no folder") << QStringList{"./gone//LevelList.ini"} << QByteArray()
                               << QString(QStringLiteral("vantorel") + ExeSuffix).toLatin1()
                                      + ": './gone//LevelList.ini': Directory does not exist.\n";
}

void TestProgram::opens()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, opens);
    QFETCH(QByteArray, err);

    QProcess program;
    program.setProcessEnvironment(environment());
    program.setWorkingDirectory(m_tmp.path());
    QVERIFY(testfiles::startProgram(program, executable(QStringLiteral("portable/vantorel")),
                                    QStringList{"-platform", "offscreen"} + arguments));
    QByteArray stdErr;
    if (opens.isNull()) {
        // Lines end as the system's text files do.
        QTRY_VERIFY2_WITH_TIMEOUT((stdErr += program.readAllStandardError()).replace("\r\n", "\n").contains(err),
                                  stdErr.constData(), 30000);
    } else {
        const QByteArray remembered = remembering(shownPath(m_tmp.path(), opens));
        QTRY_COMPARE_WITH_TIMEOUT(testfiles::read(path(QStringLiteral("portable/vantorel.ini"))), remembered,
                                  30000);
    }
    QCOMPARE(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished();
    stdErr += program.readAllStandardError();
    QCOMPARE(stdErr.count("Directory does not exist."), err.isEmpty() ? 0 : 1);
}

// The settings file appears where the program keeps it, remembering the
// folder it opened; nothing is written anywhere else.
void TestProgram::settingsPlace_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QByteArray>("folder"); // null: none given, started in the game folder
    QTest::addColumn<bool>("fileBeside");   // a vantorel.ini put beside the executable by hand
    QTest::addColumn<bool>("inConfig");

    const QString portable = QStringLiteral("portable/vantorel");
    const QString installed = QStringLiteral("prefix/bin/vantorel");
    const QByteArray game = "game";
    const QByteArray odd = "game/caf\xE9\xE9";
    QTest::newRow("portable, started in the folder") << portable << QByteArray() << false << false;
    QTest::newRow("portable, folder given") << portable << game << false << false;
    QTest::newRow("portable, folder no UTF-8") << portable << odd << false << false;
    QTest::newRow("installed, started in the folder") << installed << QByteArray() << false << true;
    QTest::newRow("installed, folder no UTF-8") << installed << odd << false << true;
    QTest::newRow("installed, settings beside by hand") << installed << game << true << false;
}

void TestProgram::settingsPlace()
{
    QFETCH(QString, executable);
    QFETCH(QByteArray, folder);
    QFETCH(bool, fileBeside);
    QFETCH(bool, inConfig);

    const QString exe = this->executable(executable);
    const QString beside = QFileInfo(exe).dir().filePath(QStringLiteral("vantorel.ini"));
    const QString inConfigDir = configFile();
    const QByteArray gameDir = shownPath(m_tmp.path(), folder.isNull() ? "game" : folder);
    if (fileBeside)
        testfiles::write(beside, remembering("/somewhere/else"));
    auto before = filesUnder(prefix());

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
#ifdef Q_OS_WIN
    // On the system's own platform, the one an installation ships. The
    // program's arguments come in the ANSI code page.
    program.setProcessEnvironment(environment());
    if (folder.isNull()) {
        program.setWorkingDirectory(QString::fromLocal8Bit(gameDir));
        QVERIFY(testfiles::startProgram(program, exe, {}));
    } else {
        program.setWorkingDirectory(m_tmp.path());
        QVERIFY(testfiles::startProgram(program, exe, {QString::fromLocal8Bit(folder)}));
    }
#else
    program.setProcessEnvironment(environment(QStringLiteral("offscreen")));
    if (folder.isNull()) {
        program.setWorkingDirectory(QFile::decodeName(gameDir));
        program.start(exe, {});
    } else {
        // A relative folder, taken from the working directory.
        program.setWorkingDirectory(m_tmp.path());
        program.start(QStringLiteral("/bin/sh"), rawArgument(exe, folder));
    }
#endif
    QVERIFY(program.waitForStarted());
    const QString settings = inConfig ? inConfigDir : beside;
    QTRY_COMPARE_WITH_TIMEOUT(testfiles::read(settings), remembering(gameDir), 30000);
    QCOMPARE(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished();

    QVERIFY(!QFile::exists(inConfig ? beside : inConfigDir));
    const auto after = filesUnder(prefix());
    if (fileBeside)
        before.insert(QStringLiteral("bin/vantorel.ini"), remembering(gameDir));
    QCOMPARE(after, before);
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
