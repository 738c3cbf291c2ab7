// Level names through the clipboard: our own type keeps the exact bytes,
// the text reads one name a line, and a paste keeps only the folder's own
// level files that the level list can store.

#include "levels/bytetext.h"
#include "levels/levelclipboard.h"
#include "storage/fileerror.h"
#include "storage/filesystem.h"
#include "testfiles.h"

#include <QDir>

#include <filesystem>
#include <fstream>
#include <QTest>

using namespace vantorel;

class TestLevelClipboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void packedNamesKeepTheirBytes();
    void namesAsText_data();
    void namesAsText();
    void namesFromText_data();
    void namesFromText();
    void pastable_data();
    void pastable();
    void unreadableLevelThrows();

private:
    QTemporaryDir m_dir;
    QByteArray dir() const { return testfiles::native(m_dir.path()); }
};

void TestLevelClipboard::initTestCase()
{
    testfiles::write(m_dir.filePath("a.qlv"), testfiles::levelFile("Alpha"));
    testfiles::write(m_dir.filePath("B.QLV"), testfiles::levelFile("Beta"));
    testfiles::write(m_dir.filePath("notes.txt"), "x");
    QVERIFY(QDir(m_dir.path()).mkpath("sub"));
    QVERIFY(QDir(m_dir.path()).mkpath("dir.qlv"));
    testfiles::write(m_dir.filePath("sub/c.qlv"), testfiles::levelFile("Gamma"));
    // A name that is no UTF-8; on Windows a name in the ANSI code page.
#ifndef Q_OS_WIN
    std::ofstream(dir().toStdString() + "/caf\xE9.qlv", std::ios::binary) << testfiles::levelFile("Caf\xE9").toStdString();
#else
    testfiles::write(m_dir.filePath(QString::fromLocal8Bit("caf\xE9.qlv")), testfiles::levelFile("Caf\xE9"));
#endif
}

// QTemporaryDir cannot remove names that are no UTF-8.
void TestLevelClipboard::cleanupTestCase()
{
    std::filesystem::remove_all(dir().toStdString());
}

void TestLevelClipboard::packedNamesKeepTheirBytes()
{
    const QByteArrayList names{"a.qlv", "caf\xE9.qlv", "a.qlv", "x y.qlv"};
    QCOMPARE(unpackLevelNames(packLevelNames(names)), names);
    QCOMPARE(unpackLevelNames(packLevelNames({})), QByteArrayList());
    QCOMPARE(levelNamesAsText({"a.qlv", "caf\xE9.qlv"}), QString::fromUtf8("a.qlv\ncafé.qlv\n"));
    // From the level list's rows: the file names of the rows chosen, in that order.
    TPackedBytes entries;
    for (const QByteArray &entry : {QByteArray("a.qlv <A>"), QByteArray("caf\xE9.qlv <T>"), QByteArray("x y.qlv <>")})
        entries.append(entry);
    QCOMPARE(packLevelNames(entries, {2, 0, 2}), QByteArray("x y.qlv\na.qlv\nx y.qlv\n"));
}

void TestLevelClipboard::namesAsText_data()
{
    QTest::addColumn<QByteArrayList>("names");

    QTest::newRow("UTF-8") << QByteArrayList{"a.qlv", "caf\xC3\xA9.qlv"};
    QTest::newRow("a name in another code page") << QByteArrayList{"a.qlv", "caf\xE9.qlv", "\xC3\xA9.qlv"};
    QTest::newRow("a byte order mark after the first") << QByteArrayList{"a.qlv", "\xEF\xBB\xBF" "b.qlv"};
    QTest::newRow("none") << QByteArrayList();
}

// The text of many names is decoded at once where it can be; each line
// must still read as that name alone is shown.
void TestLevelClipboard::namesAsText()
{
    QFETCH(QByteArrayList, names);
    QString shown;
    for (const QByteArray &name : std::as_const(names))
        shown += displayText(name) + u'\n';
    QCOMPARE(levelNamesAsText(names), shown);
}

void TestLevelClipboard::namesFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArrayList>("names");
    QTest::newRow("lines") << "a.qlv\nb.qlv\n" << QByteArrayList{"a.qlv", "b.qlv"};
    QTest::newRow("CR LF, blanks, empty lines") << " a.qlv\t\r\n\r\n\nb.qlv" << QByteArrayList{"a.qlv", "b.qlv"};
#ifndef Q_OS_WIN
    QTest::newRow("typed as UTF-8") << QString::fromUtf8("café.qlv") << QByteArrayList{"caf\xC3\xA9.qlv"};
#else
    // Typed text takes the ANSI code page, as the names on disk.
    QTest::newRow("typed, in the ANSI code page") << QString::fromUtf8("café.qlv")
                                                  << QByteArrayList{testfiles::systemBytes(QString::fromUtf8("café.qlv"))};
#endif
    QTest::newRow("nothing") << "" << QByteArrayList();
}

void TestLevelClipboard::namesFromText()
{
    QFETCH(QString, text);
    QFETCH(QByteArrayList, names);
    QCOMPARE(levelNamesFromText(text), names);
}

void TestLevelClipboard::pastable_data()
{
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QByteArrayList>("entries");
    QTest::addColumn<int>("missing");
    QTest::addColumn<int>("unstorable");

    QTest::newRow("level files, in order, repeats kept")
        << QByteArrayList{"B.QLV", "a.qlv", "a.qlv"} << QByteArrayList{"B.QLV <Beta>", "a.qlv <Alpha>", "a.qlv <Alpha>"}
        << 0 << 0;
    QTest::newRow("exact bytes") << QByteArrayList{"caf\xE9.qlv"} << QByteArrayList{"caf\xE9.qlv <Caf\xE9>"} << 0 << 0;
#ifndef Q_OS_WIN
    // Names are matched byte for byte, as the file system does here.
    QTest::newRow("other case") << QByteArrayList{"A.qlv"} << QByteArrayList() << 1 << 0;
#else
    // Windows ignores case: the name is the folder's file, kept as given.
    QTest::newRow("other case") << QByteArrayList{"A.qlv"} << QByteArrayList{"A.qlv <Alpha>"} << 0 << 0;
    QTest::newRow("another folder's file, by backslash") << QByteArrayList{"sub\\c.qlv"} << QByteArrayList() << 1 << 0;
#endif
    QTest::newRow("no such file") << QByteArrayList{"gone.qlv", "a.qlv"} << QByteArrayList{"a.qlv <Alpha>"} << 1 << 0;
    QTest::newRow("no level file") << QByteArrayList{"notes.txt", "LevelList.ini"} << QByteArrayList() << 2 << 0;
    QTest::newRow("a folder") << QByteArrayList{"dir.qlv"} << QByteArrayList() << 1 << 0;
    QTest::newRow("another folder's file") << QByteArrayList{"sub/c.qlv"} << QByteArrayList() << 1 << 0;
    // These would read back as another name, or not at all.
    QTest::newRow("not storable")
        << QByteArrayList{" a.qlv", "a.qlv ", "a<b.qlv", "x>.qlv", "a\r.qlv", QByteArray("a\0.qlv", 6), ""}
        << QByteArrayList() << 0 << 7;
}

void TestLevelClipboard::pastable()
{
    QFETCH(QByteArrayList, names);
    QFETCH(QByteArrayList, entries);
    QFETCH(int, missing);
    QFETCH(int, unstorable);
    const TPastedLevels pasted = pastableLevels(dir(), names);
    QCOMPARE(pasted.entries, entries);
    QCOMPARE(pasted.missing, missing);
    QCOMPARE(pasted.unstorable, unstorable);
}

// A level file that cannot be read fails the paste as ">" fails.
void TestLevelClipboard::unreadableLevelThrows()
{
    QTemporaryDir other;
    // Reading /proc/self/mem at the title's offset fails even for root; on
    // Windows the file is held open without sharing.
    testfiles::TUnreadableFile bad(other.filePath("bad.qlv"));
    const QByteArray folder = testfiles::native(QDir::toNativeSeparators(other.path()));
    try {
        pastableLevels(folder, {"bad.qlv"});
        QFAIL("no exception");
    } catch (const TFileError &e) {
        QCOMPARE(QByteArray(e.what()), "Unable to open file \"" + folder + fs::Separator + "bad.qlv\"");
    }
}

QTEST_APPLESS_MAIN(TestLevelClipboard)
#include "tst_levelclipboard.moc"
