/*
 * Reads level titles and scans folders for level files, comparing the results with files made on
 * disk for each case. The title tests overwrite files in one shared folder and read them back one
 * at a time. The scan tests each fill a folder of their own, then check which names come back,
 * that each title stays with its name, and what a missing folder or an unreadable level does. The
 * last scan test carries the listed names on through entry making, saving and loading, so it ties
 * the scan's choice of names to what the level list can store.
 */
#include "levels/levelfiles.h"
#include "storage/fileerror.h"
#include "storage/inidocument.h"
#include "levels/levellist.h"
#include "testfiles.h"

#include <QDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace vantorel;

class TestLevelFiles : public QObject
{
    Q_OBJECT

private:
    // Used by the title tests only. A scan test needs a fresh folder, as files left here by
    // another test would appear in its list.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Qt Test pairs the two slots by name: the one ending in _data fills the table, and
    // readLevelTitle then runs once for each row.
    void readLevelTitle_data();
    void readLevelTitle();
    void readLevelTitleErrors();
    void listsLevelFilesOnly();
    void titlesPairWithNames();
    void emptyAndMissingDirectories();
    void unreadableLevelStopsScan();
    void listsOnlyNamesThatReadBack();
};

void TestLevelFiles::readLevelTitle_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("title");

    // The length is given because a QByteArray made from a bare literal would end at the NUL: 6
    // letters, the NUL and "x" make 8 bytes.
    const QByteArray inner = QByteArray("Castle\0x", 8);
    QTest::newRow("NUL padded") << testfiles::levelFile("Castle") << QByteArray("Castle");
    QTest::newRow("inner NUL stays") << testfiles::levelFile(inner) << inner;
    QTest::newRow("all NUL") << testfiles::levelFile("") << QByteArray();
    // 40 bytes go in and 32 come back: a title that fills its field has no NUL after it, so the
    // width alone must end it.
    QTest::newRow("full 32 bytes") << testfiles::levelFile(QByteArray(40, 'T')) << QByteArray(32, 'T');
    QTest::newRow("spaces kept") << testfiles::levelFile("   ") << QByteArray("   ");
    QTest::newRow("high bytes kept") << testfiles::levelFile("Burg \xFC\xE9") << QByteArray("Burg \xFC\xE9");
    // This row and the next stand on either side of the limit: a test for "at least 300" fails
    // here, one for "more than 301" fails there.
    QTest::newRow("300 bytes has no title") << testfiles::levelFile("Castle", 300) << QByteArray();
    QTest::newRow("301 bytes has one") << testfiles::levelFile("Castle", 301) << QByteArray("Castle");
    // A file too short for a title is no error; it reads as an empty title.
    QTest::newRow("tiny") << QByteArray("x") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestLevelFiles::readLevelTitle()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, title);
    testfiles::write(path("t.qlv"), content);
    QCOMPARE(vantorel::readLevelTitle(testfiles::native(path("t.qlv"))), title);
}

void TestLevelFiles::readLevelTitleErrors()
{
    const QByteArray missing = testfiles::native(path("missing.qlv"));
    QVERIFY_THROWS_EXCEPTION(TFileError, vantorel::readLevelTitle(missing));
    // The macro above checks only the exception's type, so the call is repeated to compare the
    // message. Had nothing been thrown, the test would have ended there already.
    try {
        vantorel::readLevelTitle(missing);
    } catch (const TFileError &e) {
        QCOMPARE(QByteArray(e.what()), "Unable to open file \"" + missing + '"');
    }
    // A directory opens on Linux but is no level file; on Windows it does
    // not open.
    QDir(m_dir.path()).mkpath("d.qlv");
    QVERIFY_THROWS_EXCEPTION(TFileError, vantorel::readLevelTitle(testfiles::native(path("d.qlv"))));
}

void TestLevelFiles::listsLevelFilesOnly()
{
    QTemporaryDir dir;
    const auto file = [&](const char *name) { testfiles::write(dir.filePath(name), "x"); };
    file("a.qlv");
    file("CASTLE.QLV");
    file("Mixed.QlV");
    // A leading dot does not hide a level file, and the ending matches in any case. The next two
    // names show that ".qlv" must come last and with its dot.
    file(".hidden.qlv");
    file("a.qlv.bak");
    file("qlv");
    file("readme.txt");
    QDir(dir.path()).mkpath("x.qlv"); // a directory
#ifndef Q_OS_WIN
    ::mkfifo(QFile::encodeName(dir.filePath("pipe.qlv")).constData(), 0644);
    // A link counts as what it points to: the one to a file is listed, the dangling one and the
    // one to a directory are not.
    QFile::link(dir.filePath("a.qlv"), dir.filePath("link.qlv"));
    QFile::link(dir.filePath("nowhere"), dir.filePath("dangling.qlv"));
    QFile::link(dir.filePath("x.qlv"), dir.filePath("dirlink.qlv"));
    // A name that is not UTF-8; Qt's file names cannot carry it, so make it raw.
    const QByteArray odd("\xE9t\xE9.qlv");
    const QByteArray oddPath = testfiles::native(dir.path()) + '/' + odd;
    ::close(::open(oddPath.constData(), O_CREAT | O_WRONLY, 0644));
#else
    // FIFOs and links are POSIX files; the name in the ANSI code page is
    // made through the wide API, as Qt's names are Unicode.
    const QByteArray odd = testfiles::systemBytes(QStringLiteral("\u00e9t\u00e9.qlv"));
    file("\u00e9t\u00e9.qlv");
#endif

    QByteArrayList names = scanLevelFiles(testfiles::native(dir.path())).names.toList();
    // A directory is read in no fixed order, so both lists are sorted before they are compared.
    std::sort(names.begin(), names.end());
#ifndef Q_OS_WIN
    QByteArrayList expected{".hidden.qlv", "CASTLE.QLV", "Mixed.QlV", "a.qlv", "link.qlv", odd};
#else
    QByteArrayList expected{".hidden.qlv", "CASTLE.QLV", "Mixed.QlV", "a.qlv", odd};
#endif
    std::sort(expected.begin(), expected.end());
    QCOMPARE(names, expected);
}

void TestLevelFiles::titlesPairWithNames()
{
    QTemporaryDir dir;
    for (int i = 0; i < 20; ++i)
        testfiles::write(dir.filePath(QStringLiteral("l%1.qlv").arg(i)),
                         testfiles::levelFile("Title " + QByteArray::number(i)));
    const QByteArray native = testfiles::native(dir.path());
    const TLevelFiles files = scanLevelFiles(native);
    QCOMPARE(files.names.size(), 20);
    QCOMPARE(files.titles.size(), 20);
    // The check needs no order: "Title 7" without its first 6 bytes is "7", which must give the
    // name beside it, "l7.qlv".
    for (qsizetype i = 0; i < files.names.size(); ++i)
        QCOMPARE("l" + files.titles[i].sliced(6).toByteArray() + ".qlv", files.names[i].toByteArray());
}

void TestLevelFiles::emptyAndMissingDirectories()
{
    QTemporaryDir dir;
    const QByteArray native = testfiles::native(dir.path());
    // A folder that does not exist gives the same empty result as an empty one, with no exception.
    for (const QByteArray &folder : {native, native + "/gone"}) {
        const TLevelFiles files = scanLevelFiles(folder);
        QVERIFY(files.names.isEmpty());
        QVERIFY(files.titles.isEmpty());
    }

    // "" is the current directory.
    testfiles::write(dir.filePath("here.qlv"), testfiles::levelFile("Here"));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const TLevelFiles files = scanLevelFiles("");
    // The current directory belongs to the whole process, so it is put back before the
    // comparisons, which leave the function when they fail.
    QDir::setCurrent(previous);
    QCOMPARE(files.names.toList(), QByteArrayList{"here.qlv"});
    QCOMPARE(files.titles.toList(), QByteArrayList{"Here"});
}

void TestLevelFiles::unreadableLevelStopsScan()
{
    QTemporaryDir dir;
    testfiles::TUnreadableFile bad(dir.filePath("bad.qlv"));
    // The scan neither skips the file nor gives it an empty title, as it does for a short one that
    // can be read.
    QVERIFY_THROWS_EXCEPTION(TFileError, scanLevelFiles(testfiles::native(dir.path())));
}

// A name that a line of "LevelList.ini" or an entry would not give back
// whole is not listed, so that neither a button nor a drop can add it:
// saved, "evil\r\n[Injected]\r\n001=a.qlv" would make a section of its own.
// Every name that is listed comes back from a save and a load unchanged.
void TestLevelFiles::listsOnlyNamesThatReadBack()
{
    QTemporaryDir folder;
    const QByteArray dir = testfiles::native(folder.path());
#ifndef Q_OS_WIN
    // CR, LF and angle brackets are refused anywhere in a name, but a tab only at the front:
    // "tab\tinside.qlv" is among the storable names.
    const QByteArrayList refused = {"evil\r\n[Injected]\r\n001=a.qlv", "cr\r.qlv", "lf\n.qlv",
                                    "a <b.qlv", "a>b.qlv", " lead.qlv", "\ttab.qlv", "\x01.qlv"};
    // In a line such as "001=eq=ual.qlv" only the first "=" ends the key, and ";" or "[" after it
    // no longer starts a comment or a section.
    const QByteArrayList storable = {"a b.qlv", "back\\slash.qlv", "eq=ual.qlv", "semi;colon.qlv",
                                     "[bracket].qlv", "tab\tinside.qlv", "\xE9t\xE9.qlv"};
    for (const QByteArray &name : refused + storable) {
        const int fd = ::open((dir + '/' + name).constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY2(fd >= 0, name.constData());
        // The refused names get a proper level too, so only the name can keep them off the list.
        const QByteArray bytes = testfiles::levelFile("T");
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
    }
#else
    // Windows names hold no control characters, "<" or ">", and "\" parts
    // a path: of the names above only these can be made there.
    const QByteArrayList refused = {" lead.qlv"};
    const QByteArrayList storable = {"a b.qlv", "eq=ual.qlv", "semi;colon.qlv", "[bracket].qlv",
                                     testfiles::systemBytes(QStringLiteral("\u00e9t\u00e9.qlv"))};
    for (const QByteArray &name : refused + storable)
        testfiles::write(folder.filePath(QString::fromLocal8Bit(name)), testfiles::levelFile("T"));
#endif

    QByteArrayList listed = scanLevelFiles(dir).names.toList();
    std::sort(listed.begin(), listed.end());
    QByteArrayList expected = storable;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(listed, expected);

    // Through the browser entry (both ways round), the file and back.
    auto doc = TIniDocument::open(levelListPath(dir));
    QByteArrayList rows;
    // Each name gives two rows, so listed[i] owns rows 2i and 2i + 1, made from "name <T>" and "T
    // <name>".
    for (const QByteArray &name : std::as_const(listed)) {
        rows << makeLevelEntry(dir, name + " <T>", false);
        rows << makeLevelEntry(dir, "T <" + name + '>', true);
    }
    saveLevelList(*doc, "M", rows);
    QByteArrayList loaded;
    // The file is opened anew, so the rows come from what was saved and not from the document in
    // memory.
    loadLevelList(*TIniDocument::open(levelListPath(dir)), dir, "M", loaded);
    QCOMPARE(loaded, rows);
    // The rows were themselves built by makeLevelEntry, so equal lists alone would miss a name
    // changed there; this compares with the scanned name.
    for (int i = 0; i < listed.size(); ++i)
        QCOMPARE(loaded.at(2 * i), listed.at(i) + " <T>");

#ifndef Q_OS_WIN
    for (const QByteArray &name : refused) // QTemporaryDir cannot name every one
        ::unlink((dir + '/' + name).constData());
    ::unlink((dir + "/\xE9t\xE9.qlv").constData());
#endif
}

QTEST_GUILESS_MAIN(TestLevelFiles)
#include "tst_levelfiles.moc"
