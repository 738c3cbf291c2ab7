// The store of earlier versions of a file: each content kept once, as a
// plain copy, newest first; the limits; two windows on one store; and
// stores that cannot be read.

#include "storage/fileerror.h"
#include "storage/versionrecorder.h"
#include "storage/versionstore.h"
#include "testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QTest>
#include <QThread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace vantorel;

namespace {

QByteArrayList contentsOf(const TVersionStore &store)
{
    QByteArrayList contents;
    for (const TVersionStore::TVersion &version : store.versions())
        contents.append(store.read(version));
    return contents;
}

QByteArrayList letters(const QByteArray &text)
{
    QByteArrayList list;
    for (const char c : text)
        list.append(c == '0' ? QByteArray("") : QByteArray(1, c).repeated(3));
    return list;
}

} // namespace

class TestVersionStore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QByteArray root() const { return testfiles::native(m_dir.filePath(QStringLiteral("state"))); }
    QByteArray gameFile() const { return testfiles::native(m_dir.filePath(QStringLiteral("Game/LevelList.ini"))); }

private slots:
    void init() { QDir(QFile::decodeName(root())).removeRecursively(); }
    void keepsEachContentOnce_data();
    void keepsEachContentOnce();
    void limits_data();
    void limits();
    void foldersHaveStoresOfTheirOwn();
    void twoWindowsKeepBothTheirVersions();
    void lastLineCutShortIsNoLine();
    void indexIsRewrittenWhenLong();
    void unreadableStore_data();
    void unreadableStore();
    void recorderKeepsInOrderOnItsThread();
    void recorderTellsOfAFailureOnce();
};

// Each letter a content ("aaa"; '0' the empty file), recorded in turn.
void TestVersionStore::keepsEachContentOnce_data()
{
    QTest::addColumn<QByteArray>("recorded");
    QTest::addColumn<QByteArray>("newestFirst");

    QTest::newRow("one") << QByteArray("a") << QByteArray("a");
    QTest::newRow("newest first") << QByteArray("abc") << QByteArray("cba");
    QTest::newRow("the newest again changes nothing") << QByteArray("abb") << QByteArray("ba");
    QTest::newRow("a content that comes back moves up") << QByteArray("abca") << QByteArray("acb");
    QTest::newRow("an empty file is a version") << QByteArray("0a0") << QByteArray("0a");
}

void TestVersionStore::keepsEachContentOnce()
{
    QFETCH(QByteArray, recorded);
    QFETCH(QByteArray, newestFirst);

    qint64 time = 1000;
    {
        TVersionStore store(root(), gameFile());
        store.load();
        for (const QByteArray &bytes : letters(recorded))
            store.record(bytes, time += 1000);
    }
    // As the next start of the program reads it: the index alone.
    TVersionStore store(root(), gameFile());
    store.load();
    QCOMPARE(contentsOf(store), letters(newestFirst));
    const QList<TVersionStore::TVersion> versions = store.versions();
    for (qsizetype i = 1; i < versions.size(); ++i)
        QVERIFY(versions[i - 1].time > versions[i].time);
    // Plain copies, one file a content, beside the index.
    const QDir folder(QFile::decodeName(store.folder()));
    QCOMPARE(folder.entryList(QDir::Files).size(), newestFirst.size() + 1);
    for (const TVersionStore::TVersion &version : versions)
        QCOMPARE(testfiles::read(QFile::decodeName(store.pathOf(version))), store.read(version));
}

void TestVersionStore::limits_data()
{
    QTest::addColumn<int>("maxVersions");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<QByteArray>("recorded");
    QTest::addColumn<QByteArray>("newestFirst");

    // Each content is 3 bytes.
    QTest::newRow("count: the oldest go") << 3 << qint64(1000) << QByteArray("abcde") << QByteArray("edc");
    QTest::newRow("bytes: the oldest go") << 100 << qint64(7) << QByteArray("abcd") << QByteArray("dc");
    QTest::newRow("the newest stays, however large") << 100 << qint64(2) << QByteArray("ab") << QByteArray("b");
    QTest::newRow("a content moved up is not dropped") << 3 << qint64(1000) << QByteArray("abcad")
                                                       << QByteArray("dac");
}

void TestVersionStore::limits()
{
    QFETCH(int, maxVersions);
    QFETCH(qint64, maxBytes);
    QFETCH(QByteArray, recorded);
    QFETCH(QByteArray, newestFirst);

    TVersionStore store(root(), gameFile(), {maxVersions, maxBytes});
    store.load();
    qint64 time = 0;
    for (const QByteArray &bytes : letters(recorded))
        store.record(bytes, ++time);
    store.load();
    QCOMPARE(contentsOf(store), letters(newestFirst));
    // The copies of the versions dropped are gone from the disk.
    QCOMPARE(QDir(QFile::decodeName(store.folder())).entryList(QDir::Files).size(), newestFirst.size() + 1);
}

void TestVersionStore::foldersHaveStoresOfTheirOwn()
{
    const QByteArray other = testfiles::native(m_dir.filePath(QStringLiteral("Other/Game/LevelList.ini")));
    TVersionStore first(root(), gameFile());
    TVersionStore second(root(), other);
    QVERIFY(first.folder() != second.folder());
    // Named so a user can find the game folder's store.
    QVERIFY(QDir::fromNativeSeparators(QFile::decodeName(first.folder()))
                .section(QLatin1Char('/'), -1)
                .startsWith(QStringLiteral("Game-")));
    first.record("first", 1);
    second.record("second", 2);
    first.load();
    second.load();
    QCOMPARE(contentsOf(first), QByteArrayList{"first"});
    QCOMPARE(contentsOf(second), QByteArrayList{"second"});
    // The same folder however its path is spelled at the end.
    TVersionStore again(root(), testfiles::native(m_dir.filePath(QStringLiteral("Game/"))) + "LevelList.ini");
    QCOMPARE(again.folder(), first.folder());
}

void TestVersionStore::twoWindowsKeepBothTheirVersions()
{
    TVersionStore one(root(), gameFile());
    TVersionStore two(root(), gameFile());
    one.load();
    two.load();
    one.record("a", 1);
    two.record("b", 2);
    one.record("c", 3);
    two.load();
    QCOMPARE(contentsOf(two), (QByteArrayList{"c", "b", "a"}));
}

// A record whose write was cut short (the disk full, the power gone) is
// not there; the next one rewrites the index whole.
void TestVersionStore::lastLineCutShortIsNoLine()
{
    TVersionStore store(root(), gameFile());
    store.record("a", 1);
    store.record("b", 2);
    const QString index = QFile::decodeName(store.indexPath());
    testfiles::write(index, testfiles::read(index).chopped(3));
    store.load();
    QCOMPARE(contentsOf(store), QByteArrayList{"a"});
    store.record("c", 3);
    TVersionStore again(root(), gameFile());
    again.load();
    QCOMPARE(contentsOf(again), (QByteArrayList{"c", "a"}));
    QVERIFY(testfiles::read(index).endsWith('\n'));
}

// Records are added to the index's end; once it holds about twice the
// lines it needs it is written anew, and copies a crash left behind that
// no line names go, once they are old.
void TestVersionStore::indexIsRewrittenWhenLong()
{
    TVersionStore store(root(), gameFile(), {3, 1000});
    store.record("first", 1);
    const QString folder = QFile::decodeName(store.folder());
    const QString oldStray = folder + QStringLiteral("/00000000000000aa.ini");
    const QString newStray = folder + QStringLiteral("/00000000000000bb.ini");
    const QString notOurs = folder + QStringLiteral("/notes.txt");
    for (const QString &path : {oldStray, newStray, notOurs})
        testfiles::write(path, "stray");
    QFile aged(oldStray);
    QVERIFY(aged.open(QIODevice::ReadWrite));
    QVERIFY(aged.setFileTime(QDateTime::currentDateTimeUtc().addDays(-1), QFileDevice::FileModificationTime));
    aged.close();

    int longest = 0;
    for (int i = 0; i < 40; ++i) {
        store.record("v" + QByteArray::number(i), 2 + i);
        longest = std::max(longest, int(testfiles::read(QFile::decodeName(store.indexPath())).count('\n')));
    }
    QVERIFY2(longest <= 2 + 2 * 3 + 16 + 4, QByteArray::number(longest).constData());
    TVersionStore again(root(), gameFile(), {3, 1000});
    again.load();
    QCOMPARE(contentsOf(again), (QByteArrayList{"v39", "v38", "v37"}));
    QVERIFY(!QFile::exists(oldStray));
    QVERIFY(QFile::exists(newStray));
    QVERIFY(QFile::exists(notOurs));
}

// Faults that stop root too: no permission bit is involved.
void TestVersionStore::unreadableStore_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("the index is a folder") << QStringLiteral("index folder");
#ifdef Q_OS_UNIX
    QTest::newRow("the index is a FIFO") << QStringLiteral("index fifo");
#endif
    QTest::newRow("the store's folder is a file") << QStringLiteral("folder file");
    QTest::newRow("the index is not ours") << QStringLiteral("foreign");
    QTest::newRow("the index names a file elsewhere") << QStringLiteral("outside");
}

void TestVersionStore::unreadableStore()
{
    QFETCH(QString, fault);

    TVersionStore store(root(), gameFile());
    store.record("kept", 1);
    const QString index = QFile::decodeName(store.indexPath());
    const QByteArray good = testfiles::read(index);
    const QString outside = m_dir.filePath(QStringLiteral("precious.ini"));
    testfiles::write(outside, "precious");
    QFile::remove(index);
    if (fault == QLatin1String("index folder")) {
        QVERIFY(QDir().mkdir(index));
#ifdef Q_OS_UNIX
    } else if (fault == QLatin1String("index fifo")) {
        QCOMPARE(::mkfifo(store.indexPath().constData(), 0600), 0);
#endif
    } else if (fault == QLatin1String("folder file")) {
        QVERIFY(QDir(QFile::decodeName(store.folder())).removeRecursively());
        testfiles::write(QFile::decodeName(store.folder()), "not a folder");
    } else if (fault == QLatin1String("foreign")) {
        testfiles::write(index, "[Section]\nkey=value\n");
    } else if (fault == QLatin1String("outside")) {
        testfiles::write(index, good + "2 8 0000000000000000 ../../precious.ini\n");
    }

    TVersionStore again(root(), gameFile(), {1, 1});
    QVERIFY_THROWS_EXCEPTION(TFileError, again.load());
    QVERIFY_THROWS_EXCEPTION(TFileError, again.record("new", 2));
    QCOMPARE(testfiles::read(outside), QByteArray("precious"));
}

// More contents than the recorder lets wait, written at once: all are
// kept, in order, and the store is read only once they are.
void TestVersionStore::recorderKeepsInOrderOnItsThread()
{
    QByteArrayList failures; // on the recorder's thread, read once it is idle
    TVersionRecorder recorder(root(), [&](const QByteArray &, const QByteArray &reason) { failures.append(reason); });
    const QByteArrayList contents = letters("abcdefghij");
    for (qsizetype i = 0; i < contents.size(); ++i)
        recorder.record(gameFile(), contents[i], 100 + i);
    recorder.record(gameFile(), contents[2], 200); // seen again: moves up
    QByteArrayList kept;
    QCOMPARE(recorder.withStore(gameFile(), [&](const TVersionStore &store) { kept = contentsOf(store); }),
             TVersionRecorder::TUse::Used);
    QCOMPARE(kept, letters("cjihgfedba"));
    QCOMPARE(failures, QByteArrayList());
}

// A store that cannot be written is told of once, from the recorder's
// thread, however many records follow; another file's store is tried anew.
void TestVersionStore::recorderTellsOfAFailureOnce()
{
    testfiles::write(QFile::decodeName(root()), "not a folder");
    QByteArrayList failed;
    QThread *toldOn = nullptr;
    TVersionRecorder recorder(root(), [&](const QByteArray &path, const QByteArray &) {
        failed.append(path);
        toldOn = QThread::currentThread();
    });
    const QByteArray other = testfiles::native(m_dir.filePath(QStringLiteral("Other/LevelList.ini")));
    for (const QByteArray &content : letters("abc"))
        recorder.record(gameFile(), content, 1);
    recorder.record(other, "x", 2);
    recorder.waitForRecords();
    QCOMPARE(failed, (QByteArrayList{gameFile(), other}));
    QVERIFY(toldOn && toldOn != QThread::currentThread());
    bool used = false;
    QCOMPARE(recorder.withStore(other, [&](const TVersionStore &) { used = true; }), TVersionRecorder::TUse::Off);
    QVERIFY(!used);
    QVERIFY(recorder.failure().startsWith("Unable to create file"));
}

QTEST_GUILESS_MAIN(TestVersionStore)
#include "tst_versionstore.moc"
