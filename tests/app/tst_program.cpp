// The program as a user starts it: its options, a game folder given on the
// command line, and where it keeps its settings as a portable copy and
// installed. Every case runs the real executable.

#include "testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include <sys/stat.h>

namespace {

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

// A shell command that runs "$0" with one argument: the bytes of `argument`
// as printf makes them, so that bytes no text can hold reach the program.
QStringList rawArgument(const QString &program, const QByteArray &argument)
{
    QString escaped;
    for (const char c : argument)
        escaped += QStringLiteral("\\0%1").arg(uint(uchar(c)), 3, 8, QLatin1Char('0'));
    return {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf '%b' \"$1\")\""), program, escaped};
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString path(const QString &name) const { return m_tmp.filePath(name); }
    QString prefix() const { return path(QStringLiteral("prefix")); }
    QString configDir() const { return path(QStringLiteral("config")); }
    QProcessEnvironment environment(const QString &platform) const;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void options_data();
    void options();
    void settingsPlace_data();
    void settingsPlace();
};

QProcessEnvironment TestProgram::environment(const QString &platform) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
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
    QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A folder whose name is no valid UTF-8.
    QCOMPARE(::mkdir((testfiles::native(path(QStringLiteral("game"))) + "/caf\xE9\xE9").constData(), 0755), 0);

    // A portable copy: the executable as built, copied anywhere.
    QVERIFY(QFile::copy(QStringLiteral(VANTOREL_EXE), path(QStringLiteral("portable/vantorel"))));
    // An installation, as cmake --install makes it.
    QProcess install;
    install.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    install.start(QStringLiteral(CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(BUILD_DIR), QStringLiteral("--prefix"), prefix()});
    QVERIFY(install.waitForFinished(60000));
    QCOMPARE(install.exitCode(), 0);
    QVERIFY(QFile::exists(prefix() + QStringLiteral("/bin/vantorel")));
}

// QTemporaryDir cannot remove names that are no UTF-8.
void TestProgram::cleanupTestCase()
{
    std::filesystem::remove_all(testfiles::native(m_tmp.path()).toStdString());
}

void TestProgram::init()
{
    QDir(configDir()).removeRecursively();
    QFile::remove(prefix() + QStringLiteral("/bin/vantorel.ini"));
    QFile::remove(path(QStringLiteral("portable/vantorel.ini")));
}

// Answers that need no window, and mostly no display either: the platform
// "xcb" without a DISPLAY fails to start any application object.
void TestProgram::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // the start of standard output
    QTest::addColumn<QString>("err"); // a part of standard error

    const QString version = QStringLiteral("vantorel " VANTOREL_VERSION "\n");
    const QString xcb = QStringLiteral("xcb");
    QTest::newRow("--version") << QStringList{"--version"} << xcb << 0 << version << QString();
    QTest::newRow("-v") << QStringList{"-v"} << xcb << 0 << version << QString();
    QTest::newRow("--help") << QStringList{"--help"} << xcb << 0
                            << QStringLiteral("Usage: vantorel [options] [folder]\n") << QString();
    QTest::newRow("two folders") << QStringList{"/a", "/b"} << xcb << 1 << QString()
                                 << QStringLiteral("vantorel: only one folder can be opened.");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << QStringLiteral("offscreen") << 1 << QString()
                                    << QStringLiteral("vantorel: Unknown option 'bogus'.");
    // Lists Qt's own options too, so it needs an application object.
    QTest::newRow("--help-all") << QStringList{"--help-all"} << QStringLiteral("offscreen") << 0
                                << QStringLiteral("Usage: ") << QString();
    QTest::newRow("Qt's own option") << QStringList{"-platform", "offscreen", "--version"} << xcb << 0 << version
                                     << QString();
}

void TestProgram::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcess program;
    program.setProcessEnvironment(environment(platform));
    program.start(QStringLiteral(VANTOREL_EXE), arguments);
    QVERIFY(program.waitForFinished(30000));
    const QString stdOut = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == exitCode, qPrintable(stdErr));
    if (out.isEmpty())
        QCOMPARE(stdOut, QString());
    else
        QVERIFY2(stdOut.startsWith(out), qPrintable(stdOut));
    if (arguments.contains(QStringLiteral("--help-all")))
        QVERIFY2(stdOut.contains(QStringLiteral("-platform")) && stdOut.contains(QStringLiteral("[folder]")),
                 qPrintable(stdOut));
    QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
    QVERIFY(!QFile::exists(configDir()));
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

    const QString exe = path(executable);
    const QString beside = QFileInfo(exe).dir().filePath(QStringLiteral("vantorel.ini"));
    const QString inConfigDir = configDir() + QStringLiteral("/vantorel/vantorel.ini");
    const QByteArray gameDir = testfiles::native(m_tmp.path()) + '/' + (folder.isNull() ? "game" : folder);
    if (fileBeside)
        testfiles::write(beside, remembering("/somewhere/else"));
    auto before = filesUnder(prefix());

    QProcess program;
    program.setProcessEnvironment(environment(QStringLiteral("offscreen")));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    if (folder.isNull()) {
        program.setWorkingDirectory(QFile::decodeName(gameDir));
        program.start(exe, {});
    } else {
        // A relative folder, taken from the working directory.
        program.setWorkingDirectory(m_tmp.path());
        program.start(QStringLiteral("/bin/sh"), rawArgument(exe, folder));
    }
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
