// Taking in what other programs wrote to an INI file before writing it:
// the section-by-section merge, and the baseline every write goes through.

#include "storage/diskbaseline.h"
#include "storage/fileerror.h"
#include "storage/inidocument.h"
#include "levels/levellist.h"
#include "storage/mergechange.h"
#include "testfiles.h"

#include <QDir>
#include <QTest>

using namespace vantorel;

Q_DECLARE_METATYPE(TFileSnapshot)

namespace {

// The text a document writes for `bytes`.
QByteArray written(const QByteArray &bytes)
{
    return TIniDocument::Parse(QByteArray(), bytes)->toBytes();
}

} // namespace

class TestDiskBaseline : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QByteArray file() const { return testfiles::native(m_dir.filePath(QStringLiteral("LevelList.ini"))); }
    QByteArray onDisk() const { return testfiles::read(QFile::decodeName(file())); }
    void putOnDisk(const QByteArray &bytes) const { testfiles::write(QFile::decodeName(file()), bytes); }

private slots:
    void init() { QFile::remove(QFile::decodeName(file())); }
    void merge_data();
    void merge();
    void writeTakesInOutsideChange();
    void unchangedFileIsWrittenExactly();
    void pendingChangeIsCarriedOver();
    void closeWritesOnlyAPendingChange();
    void fileGoneIsWrittenWhole();
    void snapshotRestore();
    void snapshotIsOnDisk_data();
    void snapshotIsOnDisk();
};

void TestDiskBaseline::merge_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<QByteArray>("merged");

    const QByteArray a = "[A]\r\n001=a.qlv\r\n";
    const QByteArray a2 = "[A]\r\n001=b.qlv\r\n";
    const QByteArray b = "[B]\r\n001=c.qlv\r\n";
    const QByteArray b2 = "[B]\r\n001=d.qlv\r\n";
    const QByteArray c = "[C]\r\n";
    const QByteArray nl = "\r\n";

    QTest::newRow("another section changed outside survives")
        << a + nl + b << b + nl + a2 << a + nl + b2 << b2 + nl + a2;
    QTest::newRow("a section added outside survives") << a + nl + b << b + nl + a2 << a + nl + b + nl + c
                                                      << b + nl + c + nl + a2;
    QTest::newRow("the same section changed outside: ours wins")
        << a + nl + b << b + nl + a2 << "[A]\r\n001=x.qlv\r\n\r\n" + b << b + nl + a2;
    QTest::newRow("a section removed outside stays removed") << a + nl + b << b + nl + a2 << a << a2;
    QTest::newRow("a section we removed goes") << a + nl + b << b << a + nl + b + nl + c << b + nl + c;
    QTest::newRow("a section we added comes") << a << a + nl + c << "; note\r\n" + a
                                              << "; note\r\n" + a + nl + c;
    // The other program's spelling of the name stays, with our change.
    QTest::newRow("case is folded in names") << a + nl + b << b + nl + a2 << "[a]\r\n001=a.qlv\r\n" + nl + b2
                                             << b2 + nl + "[a]\r\n001=b.qlv\r\n";
    QTest::newRow("the leading comment block stays first")
        << "; one\r\n" + a << "; two\r\n" + a << a + nl + b << "; two\r\n" + a + nl + b;
    QTest::newRow("nothing changed: what the disk holds, as written")
        << a << a << QByteArray("[A]\r\n 001 = a.qlv \r\n\r\n\r\n[B]\r\n") << a + nl + "[B]\r\n";
}

void TestDiskBaseline::merge()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QByteArray, current);
    QFETCH(QByteArray, merged);
    QCOMPARE(written(MergeChange(from, to, current, TMergeConflict::TakeChange).bytes), merged);
}

// Another program appended a game mode after our last read; our save of
// another one keeps it, and the write tells what it found and left.
void TestDiskBaseline::writeTakesInOutsideChange()
{
    putOnDisk("[CTF]\r\n001=a.qlv\r\n\r\n[Race]\r\n001=c.qlv\r\n");
    TDiskBaseline baseline;
    std::unique_ptr<TIniDocument> doc = baseline.open(file());
    const QByteArray outside = "[CTF]\r\n001=a.qlv\r\n\r\n[Race]\r\n001=c.qlv\r\n\r\n[Assault]\r\n001=e.qlv\r\n";
    putOnDisk(outside);
    QCOMPARE(baseline.outsideChange(file()), TFileSnapshot::Of(outside));

    const auto result = baseline.write(*doc, [&] { SaveLevelList(*doc, "CTF", QByteArrayList{"b.qlv <B>"}); });
    const QByteArray expected = "[Race]\r\n001=c.qlv\r\n\r\n[Assault]\r\n001=e.qlv\r\n\r\n[CTF]\r\n001=b.qlv\r\n";
    QVERIFY(result.tookIn);
    QCOMPARE(result.before, TFileSnapshot::Of(outside));
    QCOMPARE(result.after, TFileSnapshot::Of(expected));
    QCOMPARE(onDisk(), expected);
    QCOMPARE(baseline.outsideChange(file()), std::nullopt);
    QVERIFY(!baseline.hasPendingChange());
}

// Nothing changed outside: the save writes what it always wrote, and the
// file's first bytes (comments, a missing level) are the step's "before".
void TestDiskBaseline::unchangedFileIsWrittenExactly()
{
    const QByteArray original = "; by hand\r\n[CTF]\r\n; first\r\n001=a.qlv\r\n002=missing.qlv\r\n";
    putOnDisk(original);
    TDiskBaseline baseline;
    std::unique_ptr<TIniDocument> doc = baseline.open(file());
    const auto result = baseline.write(*doc, [&] { SaveLevelList(*doc, "CTF", QByteArrayList{"a.qlv <A>"}); });
    QVERIFY(!result.tookIn);
    QCOMPARE(result.before, TFileSnapshot::Of(original));
    QCOMPARE(onDisk(), QByteArray("; by hand\r\n[CTF]\r\n001=a.qlv\r\n"));
}

// A write that failed leaves its change pending; when the file changed
// outside meanwhile, the next write puts only that change onto it.
void TestDiskBaseline::pendingChangeIsCarriedOver()
{
    putOnDisk("[CTF]\r\n001=a.qlv\r\n\r\n[Race]\r\n001=c.qlv\r\n");
    TDiskBaseline baseline;
    std::unique_ptr<TIniDocument> doc = baseline.open(file());
    QVERIFY_THROWS_EXCEPTION(TFileError, baseline.write(*doc, [&] {
        doc->SetValue("Race", "002", "d.qlv");
        throw TFileError::writeError();
    }));
    QVERIFY(baseline.hasPendingChange());

    putOnDisk("[CTF]\r\n001=b.qlv\r\n\r\n[Race]\r\n001=c.qlv\r\n");
    baseline.write(*doc, [&] { doc->Flush(); });
    QCOMPARE(onDisk(), QByteArray("[CTF]\r\n001=b.qlv\r\n\r\n[Race]\r\n001=c.qlv\r\n002=d.qlv\r\n"));
    QVERIFY(!baseline.hasPendingChange());
}

void TestDiskBaseline::closeWritesOnlyAPendingChange()
{
    putOnDisk("[Vantorel]\r\nFerroxDir=/one\r\n");
    TDiskBaseline baseline;
    std::unique_ptr<TIniDocument> doc = baseline.open(file());
    baseline.write(*doc, [&] {
        doc->SetValue("Vantorel", "FerroxDir", "/two");
        doc->Flush();
    });
    // A second window remembers its own directory; our close leaves it.
    putOnDisk("[Vantorel]\r\nFerroxDir=/three\r\n");
    baseline.close(*doc);
    QCOMPARE(onDisk(), QByteArray("[Vantorel]\r\nFerroxDir=/three\r\n"));

    // A change that did not reach the file does, onto what is there.
    QVERIFY_THROWS_EXCEPTION(TFileError, baseline.write(*doc, [&] {
        doc->SetValue("Other", "k", "v");
        throw TFileError::writeError();
    }));
    baseline.close(*doc);
    QCOMPARE(onDisk(), QByteArray("[Vantorel]\r\nFerroxDir=/three\r\n\r\n[Other]\r\nk=v\r\n"));
}

// A file removed outside before our write is made anew from the document.
void TestDiskBaseline::fileGoneIsWrittenWhole()
{
    putOnDisk("[CTF]\r\n001=a.qlv\r\n\r\n[Race]\r\n001=c.qlv\r\n");
    TDiskBaseline baseline;
    std::unique_ptr<TIniDocument> doc = baseline.open(file());
    QFile::remove(QFile::decodeName(file()));
    const auto result = baseline.write(*doc, [&] { SaveLevelList(*doc, "CTF", QByteArrayList{"b.qlv <B>"}); });
    QCOMPARE(result.before, TFileSnapshot());
    QCOMPARE(onDisk(), QByteArray("[Race]\r\n001=c.qlv\r\n\r\n[CTF]\r\n001=b.qlv\r\n"));
}

void TestDiskBaseline::snapshotRestore()
{
    putOnDisk("x");
    TFileSnapshot::Of(QByteArray("[A]\r\n  odd  \r\n")).restore(file());
    QCOMPARE(onDisk(), QByteArray("[A]\r\n  odd  \r\n"));
    QCOMPARE(TFileSnapshot::Take(file()), TFileSnapshot::Of(QByteArray("[A]\r\n  odd  \r\n")));
    TFileSnapshot().restore(file());
    QVERIFY(!QFile::exists(QFile::decodeName(file())));
    QCOMPARE(TFileSnapshot::Take(file()), TFileSnapshot());
    // A folder in the file's place counts as no file, and is left alone.
    QVERIFY(QDir().mkdir(QFile::decodeName(file())));
    QCOMPARE(TFileSnapshot::Take(file()), TFileSnapshot());
    TFileSnapshot().restore(file());
    QVERIFY(QFileInfo(QFile::decodeName(file())).isDir());
    QVERIFY(QDir().rmdir(QFile::decodeName(file())));
}

void TestDiskBaseline::snapshotIsOnDisk_data()
{
    QTest::addColumn<TFileSnapshot>("snapshot");
    QTest::addColumn<QByteArray>("disk"); // "<none>": no file, "<folder>": a folder
    QTest::addColumn<bool>("onDisk");

    // Larger than one piece of the comparison, with a difference in its last.
    QByteArray large(200 * 1024 + 7, 'a');
    QByteArray largeChanged = large;
    largeChanged[largeChanged.size() - 1] = 'b';
    const TFileSnapshot none;
    const auto of = [](const QByteArray &bytes) { return TFileSnapshot::Of(bytes); };
    QTest::newRow("the same bytes") << of("[A]\r\n") << QByteArray("[A]\r\n") << true;
    QTest::newRow("a byte changed") << of("[A]\r\n") << QByteArray("[B]\r\n") << false;
    QTest::newRow("longer") << of("[A]\r\n") << QByteArray("[A]\r\nx") << false;
    QTest::newRow("shorter") << of("[A]\r\n") << QByteArray("[A]\r") << false;
    QTest::newRow("empty file, empty snapshot") << of("") << QByteArray() << true;
    QTest::newRow("a large file") << of(large) << large << true;
    QTest::newRow("a large file changed at its end") << of(large) << largeChanged << false;
    QTest::newRow("file gone") << of("[A]\r\n") << QByteArray("<none>") << false;
    QTest::newRow("no file, none there") << none << QByteArray("<none>") << true;
    QTest::newRow("no file, a folder there") << none << QByteArray("<folder>") << true;
    QTest::newRow("a file, a folder there") << of("") << QByteArray("<folder>") << false;
    QTest::newRow("no file, one made") << none << QByteArray("") << false;
}

// What Take would find, found without taking a copy.
void TestDiskBaseline::snapshotIsOnDisk()
{
    QFETCH(TFileSnapshot, snapshot);
    QFETCH(QByteArray, disk);
    QFETCH(bool, onDisk);
    const QString path = QFile::decodeName(file());
    if (disk == "<folder>")
        QVERIFY(QDir().mkdir(path));
    else if (disk != "<none>")
        putOnDisk(disk);
    QCOMPARE(snapshot.isOnDisk(file()), onDisk);
    QCOMPARE(TFileSnapshot::Take(file()) == snapshot, onDisk);
    if (disk == "<folder>")
        QVERIFY(QDir().rmdir(path));
}

QTEST_GUILESS_MAIN(TestDiskBaseline)
#include "tst_diskbaseline.moc"
