/*
 * Kills a child process at a random moment of its endless saving and checks that the file equals
 * one complete version. The number in the first row of [M] tells which version to rebuild for the
 * comparison. Rounds share one file, so each starts from what the last kill left.
 */
#include "crashversion.h"
#include "testfiles.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>


// A process killed while it saves never leaves a truncated or mixed
// "LevelList.ini": the file is always one whole version that a save wrote.
class TestCrashSafety : public QObject
{
    Q_OBJECT

private slots:
    void killedSaveLeavesWholeFile();
};

void TestCrashSafety::killedSaveLeavesWholeFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("LevelList.ini");
    testfiles::write(file, crashVersion(0));
    const QString saver = QCoreApplication::applicationDirPath() + "/crashsaver";
    QRandomGenerator random(20261215);
    static const QRegularExpression versionOf("^\\[Keep\\]\r\n001=keep.qlv\r\n\r\n\\[M\\]\r\n001=lvl(\\d+)\\.qlv\r\n");

    for (int round = 0; round < 40; ++round) {
        QProcess child;
        QVERIFY(testfiles::startProgram(child, saver, {file}));
        // The child prints only after its first save, so the kill cannot come before saving has
        // begun.
        QVERIFY(child.waitForReadyRead(10000));
        QThread::usleep(random.bounded(1000, 40000));
        testfiles::killAbruptly(child);
        QVERIFY(child.waitForFinished());

        const QByteArray bytes = testfiles::read(file);
        const auto match = versionOf.match(QString::fromLatin1(bytes.left(64)));
        QVERIFY2(match.hasMatch(), bytes.left(80).constData());
        QCOMPARE(bytes, crashVersion(match.captured(1).toInt()));
    }
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
