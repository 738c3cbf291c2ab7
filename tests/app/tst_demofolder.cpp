/*
 * Makes the demo folder afresh before each test and reads it back with the program's own level and
 * list code, so that a demo the program could not use fails here. One test looks at the level
 * files, one at the modes and rows of the level list, and one makes the demo a second time over
 * the first. The tests share a single temporary folder, but none depends on what another left in
 * it.
 */
#include "testfiles.h"

#include "levels/levelfiles.h"
#include "storage/inidocument.h"
#include "levels/levellist.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace vantorel;

// The demo folder that scripts/make-demo.sh makes for a first run.
class TestDemoFolder : public QObject
{
    Q_OBJECT

private:
    // The demo is a subfolder of this one, so init() can delete and remake it while the temporary
    // folder stays.
    QTemporaryDir m_tmp;
    QString demo() const { return m_tmp.filePath(QStringLiteral("demo")); }

    static bool makeDemo(const QString &dir)
    {
#ifdef Q_OS_WIN
        // A Windows program cannot start the shell script: the build made the
        // folder beforehand, and it is copied.
        const QDir made(QStringLiteral(MADE_DEMO));
        // A missing or empty prebuilt folder counts as a failure; otherwise the loop would copy
        // nothing and report success.
        if (!QDir().mkpath(dir) || made.entryList(QDir::Files).isEmpty())
            return false;
        for (const QString &name : made.entryList(QDir::Files | QDir::Hidden)) {
            // QFile::copy() does not overwrite, so a file already there has to go first.
            QFile::remove(QDir(dir).filePath(name));
            if (!QFile::copy(made.filePath(name), QDir(dir).filePath(name)))
                return false;
        }
        return true;
#else
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedChannels);
        script.start(QStringLiteral(MAKE_DEMO), {dir});
        // False if the script cannot start, takes longer than 30 seconds, crashes or returns an
        // error. The exit code is looked at last because it means nothing after a crash.
        return script.waitForFinished(30000) && script.exitStatus() == QProcess::NormalExit
            && script.exitCode() == 0;
#endif
    }
    // Maps the name of each file directly in the demo folder to its bytes, for comparing two
    // states of it whatever their order.
    QHash<QString, QByteArray> contents() const
    {
        QHash<QString, QByteArray> files;
        for (const QString &name : QDir(demo()).entryList(QDir::Files | QDir::Hidden))
            files.insert(name, testfiles::read(QDir(demo()).filePath(name)));
        return files;
    }

private slots:
    void init();
    void levelsHaveTitles();
    void levelListHasTwoGameModes();
    void runningAgainChangesNothing();
};

void TestDemoFolder::init()
{
    // Clears away what the previous test left, such as an edited list. Before the first test there
    // is nothing to remove, and the result is not checked.
    QDir(demo()).removeRecursively();
    QVERIFY(makeDemo(demo()));
}

void TestDemoFolder::levelsHaveTitles()
{
    const TLevelFiles levels = scanLevelFiles(testfiles::native(demo()));
    // The number of levels in the demo; it has to change when the script makes more or fewer.
    QCOMPARE(levels.names.size(), 12);
    // Names and titles are parallel lists: the same index means the same level.
    for (qsizetype i = 0; i < levels.names.size(); ++i) {
        const QByteArray name = levels.names[i].toByteArray();
        QVERIFY2(!levels.titles[i].isEmpty(), name.constData());
        QVERIFY(QFileInfo(QDir(demo()).filePath(QString::fromLatin1(name))).size() > 300);
    }
    QCOMPARE(readLevelTitle(testfiles::native(demo() + QStringLiteral("/castle1.qlv"))), QByteArray("Castle"));
}

void TestDemoFolder::levelListHasTwoGameModes()
{
    const QByteArray path = levelListPath(testfiles::native(demo()));
    QVERIFY(testfiles::read(QString::fromLocal8Bit(path)).contains("[CTF]\r\n001=castle1.qlv\r\n"));
    const auto doc = TIniDocument::open(path);
    QByteArrayList modes;
    doc->sectionNames(modes);
    // The order counts too: CTF comes before Race.
    QCOMPARE(modes, (QByteArrayList{"CTF", "Race"}));
    for (const QByteArray &mode : modes) {
        QByteArrayList keys;
        doc->entryNames(mode, keys);
        QByteArrayList rows;
        loadLevelList(*doc, testfiles::native(demo()), mode, rows);
        // Every level of the lists is there.
        QVERIFY(!rows.isEmpty());
        // One row for each key: an entry that yields no row makes the counts differ.
        QCOMPARE(rows.size(), keys.size());
    }
}

void TestDemoFolder::runningAgainChangesNothing()
{
#ifdef Q_OS_WIN
    QSKIP("runs the shell script again, which a Windows program cannot start");
#endif
    const QString levelList = QDir(demo()).filePath(QStringLiteral("LevelList.ini"));
    // Taken before the second run, so a file added, removed or altered by it shows up as a
    // difference.
    const auto before = contents();
    QVERIFY(makeDemo(demo()));
    QCOMPARE(contents(), before);

    // A list edited in the demo stays as the user left it.
    testfiles::write(levelList, "[Mine]\r\n001=ruins.qlv\r\n");
    QVERIFY(makeDemo(demo()));
    QCOMPARE(testfiles::read(levelList), QByteArray("[Mine]\r\n001=ruins.qlv\r\n"));
}

QTEST_GUILESS_MAIN(TestDemoFolder)
#include "tst_demofolder.moc"
