#include "crashversion.h"
#include "storage/versionstore.h"
#include "testfiles.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>


using namespace vantorel;

// A program killed while it keeps versions never leaves a damaged store:
// the next start reads the index, every version it names is one whole
// content that was kept, and keeping goes on from there, finding the
// contents the killed program kept.
class TestVersionCrash : public QObject
{
    Q_OBJECT

private slots:
    void killedStoreStaysWhole();
};

void TestVersionCrash::killedStoreStaysWhole()
{
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.filePath(QStringLiteral("state")));
    const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("Game/LevelList.ini")));
    const QString saver = QCoreApplication::applicationDirPath() + QStringLiteral("/versionsaver");
    constexpr int MaxVersions = 6; // so that the kill also meets old copies being removed
    static const QRegularExpression versionOf(QStringLiteral("001=lvl(\\d+)\\.qlv\r\n"));
    QRandomGenerator random(20261231);
    int seen = 0;

    for (int round = 0; round < 30; ++round) {
        QProcess child;
        QVERIFY(testfiles::startProgram(child, saver, {QFile::decodeName(root), QFile::decodeName(file),
                                                       QString::number(round * 1000 + 1), QString::number(MaxVersions)}));
        QVERIFY(child.waitForReadyRead(10000));
        QThread::usleep(random.bounded(1000, 40000));
        testfiles::killAbruptly(child);
        QVERIFY(child.waitForFinished());

        // The next start.
        TVersionStore store(root, file, {MaxVersions, 50 * 1024 * 1024});
        store.load();
        const QList<TVersionStore::TVersion> versions = store.versions();
        QVERIFY(!versions.isEmpty());
        QVERIFY(versions.size() <= MaxVersions);
        QSet<QByteArray> contents;
        for (qsizetype i = 0; i < versions.size(); ++i) {
            const QByteArray bytes = store.read(versions[i]);
            const auto match = versionOf.match(QString::fromLatin1(bytes.left(80)));
            QVERIFY2(match.hasMatch(), bytes.left(80).toPercentEncoding().constData());
            QCOMPARE(bytes, crashVersion(match.captured(1).toInt()));
            QCOMPARE(versions[i].size, bytes.size());
            QVERIFY(!contents.contains(bytes));
            contents.insert(bytes);
            if (i > 0)
                QVERIFY(versions[i - 1].time > versions[i].time);
        }
        seen += int(versions.size());
        // A content the killed program kept is found by this one: it moves
        // up rather than being kept a second time.
        for (const TVersionStore::TVersion &older : versions.sliced(1)) {
            const QByteArray bytes = store.read(older);
            if (bytes == crashVersion(0))
                continue; // kept by this process in an earlier round
            store.record(bytes, round * 1000 + 998);
            store.load();
            QCOMPARE(store.versions().size(), versions.size());
            QCOMPARE(store.versions().first().fileName, older.fileName);
            break;
        }
        // Keeping goes on where the killed program left it.
        store.record(crashVersion(0), round * 1000 + 999);
        store.load();
        QCOMPARE(store.read(store.versions().first()), crashVersion(0));
    }
    QVERIFY(seen > 30);
}

QTEST_GUILESS_MAIN(TestVersionCrash)
#include "tst_versioncrash.moc"
