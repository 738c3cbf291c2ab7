/*
 * Checks how the game modes of a LevelList.ini are read, saved, created, copied, renamed and
 * compared, each mode being a section whose numbered keys name level files. Before a test or data
 * row runs, the scratch folder is emptied and three small level files are put in it. Most tests
 * then write an ini text there, open it as a document, call one function and compare the returned
 * rows or the exact bytes on disk. The expected titles in rows such as "a.qlv <Alpha>" come from
 * those level files, since the ini holds file names alone.
 */
#include "storage/fileerror.h"
#include "storage/filesystem.h"
#include "storage/inidocument.h"
#include "levels/levellist.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace vantorel;

// Qt Test runs the private slots as tests, except for init() and the slots ending in _data, which
// supply the rows for the slot of the same name. Q_OBJECT stands in a source file here, so the moc
// output has to be included after the class.
class TestLevelList : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run and its path stays the same, which load_data() relies on: it
    // builds values from the folder's name before init() has run for its rows.
    QTemporaryDir m_dir;
    // The path as the functions under test take it: bytes with the system's separators, where
    // path() below gives a QString for Qt's own file calls.
    QByteArray dir() const { return testfiles::native(QDir::toNativeSeparators(m_dir.path())); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QByteArray iniBytes() const { return testfiles::read(path("LevelList.ini")); }

    // Puts the content on disk first and opens it from there, so the document is tied to a real
    // file and a later save can be compared through iniBytes().
    std::unique_ptr<TIniDocument> openWith(const QByteArray &content)
    {
        testfiles::write(path("LevelList.ini"), content);
        return TIniDocument::open(vantorel::levelListPath(dir()));
    }

private slots:
    void init();
    void levelKey_data();
    void levelKey();
    void levelListPath_data();
    void levelListPath();
    void extractLevelFileName_data();
    void extractLevelFileName();
    void load_data();
    void load();
    void hiddenBesideNotFound_data();
    void hiddenBesideNotFound();
    void loadStopsAtUnreadableLevel();
    void save_data();
    void save();
    void saveThousandEntries();
    void saveFailureKeepsFileAndDocument();
    void createGameMode();
    void copyGameMode();
    void renameGameMode();
    void sameLevelList_data();
    void sameLevelList();
    void checkGameModeName_data();
    void checkGameModeName();
    void makeLevelEntry();
};

// Qt Test calls this before each test function and again before each data row, so files made by
// one row cannot reach the next. removeRecursively() deletes the folder itself too, hence the
// mkpath() after it. c.qlv has an empty title on purpose: it must load as "c.qlv <>", not be left
// out.
void TestLevelList::init()
{
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
    testfiles::write(path("a.qlv"), testfiles::levelFile("Alpha"));
    testfiles::write(path("b.qlv"), testfiles::levelFile("Beta"));
    testfiles::write(path("c.qlv"), testfiles::levelFile(""));
}

// Keys are padded to at least three digits and longer numbers are not cut: 42 gives "042", 1000
// gives "1000".
void TestLevelList::levelKey_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("1") << 1 << QByteArray("001");
    QTest::newRow("42") << 42 << QByteArray("042");
    QTest::newRow("999") << 999 << QByteArray("999");
    QTest::newRow("1000") << 1000 << QByteArray("1000");
    QTest::newRow("123456") << 123456 << QByteArray("123456");
}

void TestLevelList::levelKey()
{
    QFETCH(int, number);
    QFETCH(QByteArray, key);
    QCOMPARE(vantorel::levelKey(number), key);
}

// A separator is added between folder and file name, and one already at the end is not doubled:
// "/games/f2" and "/games/f2/" give the same path.
void TestLevelList::levelListPath_data()
{
    QTest::addColumn<QByteArray>("dir");
    QTest::addColumn<QByteArray>("path");
#ifndef Q_OS_WIN
    QTest::newRow("plain") << QByteArray("/games/f2") << QByteArray("/games/f2/LevelList.ini");
    QTest::newRow("trailing separator") << QByteArray("/games/f2/") << QByteArray("/games/f2/LevelList.ini");
    QTest::newRow("root") << QByteArray("/") << QByteArray("/LevelList.ini");
    // Outside Windows a backslash can be part of a folder's name, so "/g\" does not count as
    // ending in a separator and still gets its "/".
    QTest::newRow("backslash is a name character") << QByteArray("/g\\") << QByteArray("/g\\/LevelList.ini");
#else
    // Both separators end a folder; the one added is the system's.
    QTest::newRow("plain") << QByteArray("C:\\games\\f2") << QByteArray("C:\\games\\f2\\LevelList.ini");
    QTest::newRow("trailing separator") << QByteArray("C:\\games\\f2\\") << QByteArray("C:\\games\\f2\\LevelList.ini");
    // The slash at the end gives way to a backslash, while the slashes inside the path stay as
    // they were given.
    QTest::newRow("trailing slash") << QByteArray("C:/games/f2/") << QByteArray("C:/games/f2\\LevelList.ini");
    QTest::newRow("root") << QByteArray("C:\\") << QByteArray("C:\\LevelList.ini");
    QTest::newRow("share") << QByteArray("\\\\server\\share\\Ferrox2")
                           << QByteArray("\\\\server\\share\\Ferrox2\\LevelList.ini");
#endif
}

void TestLevelList::levelListPath()
{
    QFETCH(QByteArray, dir);
    QFETCH(QByteArray, path);
    QCOMPARE(vantorel::levelListPath(dir), path);
}

// An entry is "name <title>", or "title <name>" when titleFirst is set. Titles may hold brackets
// themselves, so the name ends before the first " <" in the one form and starts after the last '<'
// in the other. The last rows pin down what comes out of entries that fit neither form.
void TestLevelList::extractLevelFileName_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("titleFirst");
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("name first") << QByteArray("castle1.qlv <Castle>") << false << QByteArray("castle1.qlv");
    QTest::newRow("title first") << QByteArray("Castle <castle1.qlv>") << true << QByteArray("castle1.qlv");
    // The last '<' decides: taking the first would give "B> <x.qlv" for the name.
    QTest::newRow("title with brackets, title first") << QByteArray("A<B> <x.qlv>") << true << QByteArray("x.qlv");
    QTest::newRow("title with bracket, name first") << QByteArray("x.qlv <a<b>") << false << QByteArray("x.qlv");
    QTest::newRow("empty title") << QByteArray("x.qlv <>") << false << QByteArray("x.qlv");
    QTest::newRow("empty title, title first") << QByteArray(" <x.qlv>") << true << QByteArray("x.qlv");
    QTest::newRow("empty") << QByteArray() << false << QByteArray();
    QTest::newRow("empty, title first") << QByteArray() << true << QByteArray();
    QTest::newRow("no bracket") << QByteArray("plain.qlv") << false << QByteArray("plain.qlv");
    // With no '<' to start from, the whole entry is the name, less its '>' characters: "a>b>"
    // gives "ab".
    QTest::newRow("no bracket, title first") << QByteArray("a>b>") << true << QByteArray("ab");
    // A '<' at the very start leaves no name before it, so the entry comes back whole.
    QTest::newRow("bracket first") << QByteArray("<x>") << false << QByteArray("<x>");
    // The byte before the '<' is dropped as if it were the space: with '<' at index 1, 1 - 1 = 0
    // bytes are left.
    QTest::newRow("bracket second") << QByteArray("a<x>") << false << QByteArray("");
}

void TestLevelList::extractLevelFileName()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, titleFirst);
    QFETCH(QByteArray, name);
    QCOMPARE(vantorel::extractLevelFileName(entry, titleFirst), name);
}

// The rows a game mode loads as, and what its entries those rows leave out
// (hiddenLevelEntries): a missing level file, or a key the numbering never
// reaches.
void TestLevelList::load_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArrayList>("rows");
    QTest::addColumn<int>("missingFile");
    QTest::addColumn<int>("afterGap");

    QTest::newRow("titles read, missing file skipped")
        << QByteArray("[CTF]\r\n001=a.qlv\r\n002=missing.qlv\r\n003=b.qlv\r\n") << QByteArray("ctf")
        << QByteArrayList{"a.qlv <Alpha>", "b.qlv <Beta>"} << 1 << 0;
    QTest::newRow("empty title")
        << QByteArray("[M]\r\n001=c.qlv\r\n") << QByteArray("M") << QByteArrayList{"c.qlv <>"} << 0 << 0;
    // Two entries mean that keys "001" and "002" are looked up. Neither matches "1" or "2", so no
    // row comes out and both entries count as not reached.
    QTest::newRow("keys without padding find nothing")
        << QByteArray("[M]\r\n1=a.qlv\r\n2=b.qlv\r\n") << QByteArray("M") << QByteArrayList{} << 0 << 2;
    // Three entries mean three lookups, "001" to "003". "003" finds nothing and "005" lies beyond
    // the last lookup, so that one entry is counted in afterGap. In these rows, the loaded rows
    // plus both counts add up to the mode's entries: 2 + 0 + 1 = 3.
    QTest::newRow("numbering gap: only as many keys as entries")
        << QByteArray("[M]\r\n001=a.qlv\r\n002=b.qlv\r\n005=c.qlv\r\n") << QByteArray("M")
        << QByteArrayList{"a.qlv <Alpha>", "b.qlv <Beta>"} << 0 << 1;
    // The two counts stay apart: "002" is looked up but its file is missing, while "004" is past
    // the three lookups although b.qlv exists.
    QTest::newRow("gap and missing file")
        << QByteArray("[M]\r\n001=a.qlv\r\n002=gone.qlv\r\n004=b.qlv\r\n") << QByteArray("M")
        << QByteArrayList{"a.qlv <Alpha>"} << 1 << 1;
    QTest::newRow("keys out of order")
        << QByteArray("[M]\r\n002=b.qlv\r\n001=a.qlv\r\n") << QByteArray("M")
        << QByteArrayList{"a.qlv <Alpha>", "b.qlv <Beta>"} << 0 << 0;
    // The first of two equal keys is the one found. The second still counts as an entry, so "002"
    // is looked up in vain and the second is reported as not reached.
    QTest::newRow("second entry of a key")
        << QByteArray("[M]\r\n001=a.qlv\r\n001=b.qlv\r\n") << QByteArray("M")
        << QByteArrayList{"a.qlv <Alpha>"} << 0 << 1;
    QTest::newRow("in order, lines not as a save writes them")
        << QByteArray("[M]\r\n001 = a.qlv\r\n\r\n002=b.qlv \r\n") << QByteArray("M")
        << QByteArrayList{"a.qlv <Alpha>", "b.qlv <Beta>"} << 0 << 0;
    // Counting the comment would make two entries and leave an afterGap of 1 here.
    QTest::newRow("comments are not counted")
        << QByteArray("[M]\r\n;x\r\n001=a.qlv\r\n") << QByteArray("M") << QByteArrayList{"a.qlv <Alpha>"} << 0
        << 0;
    QTest::newRow("duplicates kept")
        << QByteArray("[M]\r\n001=a.qlv\r\n002=a.qlv\r\n") << QByteArray("M")
        << QByteArrayList{"a.qlv <Alpha>", "a.qlv <Alpha>"} << 0 << 0;
#ifndef Q_OS_WIN
    // A value is a level when a regular file is at the directory + "/" +
    // value, whatever path it takes; folders, FIFOs and NUL bytes are not.
    const QByteArray self = QFileInfo(m_dir.path()).fileName().toUtf8();
    // Of the twelve values, four name regular files and eight do not: "..", ".", "\a.qlv", "sub",
    // the empty value, the FIFO, "sub/" and the name with a NUL byte. The last line is built with
    // its length of 13, because a QByteArray made from a plain literal would end at the NUL.
    QTest::newRow("values with a path")
        << QByteArray("[M]\r\n001=../" + self + "/b.qlv\r\n002=sub/a.qlv\r\n003=..\r\n004=.\r\n"
                      "005=\\a.qlv\r\n006=a.qlv\r\n007=sub\r\n008=\r\n009=back\\slash.qlv\r\n"
                      "010=pipe.qlv\r\n011=sub/\r\n")
            + QByteArray("012=a.qlv\0x\r\n", 13)
        << QByteArray("M")
        << QByteArrayList{"../" + self + "/b.qlv <Beta>", "sub/a.qlv <Sub>", "a.qlv <Alpha>",
                          "back\\slash.qlv <Back>"}
        << 8 << 0;
    // Links are followed to what they name; a value that starts with a
    // separator still lies in the directory.
    QTest::newRow("links, devices and a leading separator")
        << QByteArray("[M]\r\n001=link.qlv\r\n002=dangling.qlv\r\n003=dirlink.qlv\r\n004=null.qlv\r\n"
                      "005=/a.qlv\r\n006=sub/../b.qlv\r\n007=a.qlv/\r\n")
        << QByteArray("M") << QByteArrayList{"link.qlv <Alpha>", "/a.qlv <Alpha>", "sub/../b.qlv <Beta>"}
        << 4 << 0;
#else
    // On Windows both separators part a value's path, a value that starts
    // with one still lies in the directory, names ignore case, and device
    // names (NUL, CON) are files of the directory like any other; a value
    // that ends in a separator names a folder, never a file.
    const QByteArray self = QFileInfo(m_dir.path()).fileName().toLocal8Bit();
    // Six of the twelve values load. The other six are "..", ".", "sub", the empty value, "sub\"
    // and the name with a NUL byte. The rows keep each value's spelling, so both kinds of
    // separator come back as written.
    QTest::newRow("values with a path")
        << QByteArray("[M]\r\n001=../" + self + "/b.qlv\r\n002=sub/a.qlv\r\n003=..\r\n004=.\r\n"
                      "005=\\a.qlv\r\n006=a.qlv\r\n007=sub\r\n008=\r\n009=sub\\a.qlv\r\n"
                      "010=..\\" + self + "\\sub\\..\\b.qlv\r\n011=sub\\\r\n")
            + QByteArray("012=a.qlv\0x\r\n", 13)
        << QByteArray("M")
        << QByteArrayList{"../" + self + "/b.qlv <Beta>", "sub/a.qlv <Sub>", "\\a.qlv <Alpha>", "a.qlv <Alpha>",
                          "sub\\a.qlv <Sub>", "..\\" + self + "\\sub\\..\\b.qlv <Beta>"}
        << 6 << 0;
    // Three of the eight values load, and "A.QLV" keeps the ini's spelling although the file is
    // a.qlv. The device names count as missing files because the folder holds no files of those
    // names, and "a.qlv/" and "a.qlv\" because they end in a separator.
    QTest::newRow("case, devices and a leading separator")
        << QByteArray("[M]\r\n001=A.QLV\r\n002=NUL\r\n003=con.qlv\r\n004=COM1\r\n"
                      "005=/a.qlv\r\n006=sub/../b.qlv\r\n007=a.qlv/\r\n008=a.qlv\\\r\n")
        << QByteArray("M") << QByteArrayList{"A.QLV <Alpha>", "/a.qlv <Alpha>", "sub/../b.qlv <Beta>"}
        << 5 << 0;
#endif
    // An unknown mode is no error: it gives no rows, and nothing is counted as hidden.
    QTest::newRow("missing game mode") << QByteArray("[M]\r\n001=a.qlv\r\n") << QByteArray("X")
                                       << QByteArrayList{} << 0 << 0;
}

void TestLevelList::load()
{
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, mode);
    QFETCH(QByteArrayList, rows);
    QFETCH(int, missingFile);
    QFETCH(int, afterGap);

    // The extra files are made here and not in load_data(), since init() empties the folder
    // between the two.
    QDir(m_dir.path()).mkpath("sub");
    testfiles::write(path("sub/a.qlv"), testfiles::levelFile("Sub"));
#ifndef Q_OS_WIN
    testfiles::write(path("back\\slash.qlv"), testfiles::levelFile("Back"));
    // A FIFO has to be recognised by its type without being opened: opening one for reading blocks
    // until something opens it for writing.
    QCOMPARE(::mkfifo(testfiles::native(path("pipe.qlv")).constData(), 0600), 0);
    QVERIFY(QFile::link(path("a.qlv"), path("link.qlv")));
    QVERIFY(QFile::link(path("nowhere.qlv"), path("dangling.qlv")));
    QVERIFY(QFile::link(path("sub"), path("dirlink.qlv")));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), path("null.qlv")));
#endif
    auto doc = openWith(ini);
    // The element already in the list must still be there afterwards: loading appends to the
    // caller's rows and does not replace them.
    QByteArrayList loaded{"before"};
    loadLevelList(*doc, dir(), mode, loaded);
    QCOMPARE(loaded, QByteArrayList{"before"} + rows);
    // Packed, as the window holds them, the rows are the same.
    TPackedBytes packed;
    loadLevelList(*doc, dir(), mode, packed);
    QCOMPARE(packed.toList(), rows);
    // The number of rows that were loaded is an argument, so the count belongs to a load of the
    // same document, folder and mode.
    const THiddenLevelEntries hidden = hiddenLevelEntries(*doc, dir(), mode, rows.size());
    QCOMPARE(hidden.missingFile, missingFile);
    QCOMPARE(hidden.afterGap, afterGap);
}

// A key that names no entry reads "not_found": with a file of that name in
// the folder, it is a row that stands for no entry.
void TestLevelList::hiddenBesideNotFound_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("missingFile");
    QTest::addColumn<int>("afterGap");

    // Both lookups read "not_found" and that file exists, so there are two rows while the two real
    // entries are still unreached. Rows and counts add up to 4 for 2 entries here, so the hidden
    // entries cannot be had by subtracting rows from entries.
    QTest::newRow("keys without padding") << QByteArray("[M]\r\n1=a.qlv\r\n2=b.qlv\r\n") << 2 << 0 << 2;
    QTest::newRow("gap") << QByteArray("[M]\r\n001=a.qlv\r\n003=b.qlv\r\n") << 2 << 0 << 1;
    // "001" names a missing file, "002" reads "not_found" and becomes the single row, and "003" is
    // past the two entries' worth of... lookups.
    QTest::newRow("gap and missing file") << QByteArray("[M]\r\n001=gone.qlv\r\n003=b.qlv\r\n") << 1 << 1 << 1;
}

void TestLevelList::hiddenBesideNotFound()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, rows);
    QFETCH(int, missingFile);
    QFETCH(int, afterGap);

    testfiles::write(path("not_found"), testfiles::levelFile("Nothing"));
    auto doc = openWith(ini);
    QByteArrayList loaded;
    loadLevelList(*doc, dir(), "M", loaded);
    QCOMPARE(loaded.size(), rows);
    QCOMPARE(hiddenLevelEntries(*doc, dir(), "M", loaded.size()), (THiddenLevelEntries{missingFile, afterGap}));
}

void TestLevelList::loadStopsAtUnreadableLevel()
{
    // Reading /proc/self/mem at the title's offset fails even for root; on
    // Windows the file is held open without sharing.
    testfiles::TUnreadableFile bad(path("bad.qlv"));
    // The unreadable level stands between two good ones, so the test can tell rows loaded before
    // the failure from rows that would come after it.
    auto doc = openWith("[M]\r\n001=a.qlv\r\n002=bad.qlv\r\n003=b.qlv\r\n");
    QByteArrayList rows;
    try {
        loadLevelList(*doc, dir(), "M", rows);
        QFAIL("no exception");
    } catch (const TFileError &e) {
        QCOMPARE(QByteArray(e.what()), "Unable to open file \"" + dir() + fs::Separator + "bad.qlv\"");
    }
    // The row read before the failure stays in the caller's list, and b.qlv is not reached: a
    // caller that catches the error holds a partial list.
    QCOMPARE(rows, QByteArrayList{"a.qlv <Alpha>"});
}

void TestLevelList::save_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArrayList>("rows");
    QTest::addColumn<QByteArray>("written");

    // The old section is dropped whole, its ";note" included, and a new one is written at the end
    // with keys from "001". The sections that stay are set apart by blank lines, which the input
    // did not have.
    QTest::newRow("saved mode moves to the end, renumbered")
        << QByteArray("[CTF]\r\n001=x.qlv\r\n;note\r\n[Race]\r\n001=b.qlv\r\n[DM]\r\n")
        << QByteArray("CTF") << QByteArrayList{"a.qlv <Alpha>", "b.qlv <Beta>"}
        << QByteArray("[Race]\r\n001=b.qlv\r\n\r\n[DM]\r\n\r\n[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n");
    QTest::newRow("no rows removes the mode")
        << QByteArray("[CTF]\r\n001=a.qlv\r\n[DM]\r\n001=b.qlv\r\n") << QByteArray("CTF")
        << QByteArrayList{} << QByteArray("[DM]\r\n001=b.qlv\r\n");
    QTest::newRow("removing the only mode empties the file")
        << QByteArray("[CTF]\r\n001=a.qlv\r\n") << QByteArray("CTF") << QByteArrayList{} << QByteArray();
    // Mode names match without regard to ASCII case, so "ctf" finds [CTF] first and removes it.
    // The rows then go to the remaining [ctf], which replaces its old entry and keeps its place
    // before [Z].
    QTest::newRow("case twins: first removed, rows go into the other")
        << QByteArray("[CTF]\r\n001=a.qlv\r\n[ctf]\r\n001=b.qlv\r\n[Z]\r\n") << QByteArray("ctf")
        << QByteArrayList{"c.qlv <>"} << QByteArray("[ctf]\r\n001=c.qlv\r\n\r\n[Z]\r\n");
    QTest::newRow("duplicates and empty titles")
        << QByteArray() << QByteArray("M")
        << QByteArrayList{"a.qlv <Alpha>", "a.qlv <Alpha>", "c.qlv <>"}
        << QByteArray("[M]\r\n001=a.qlv\r\n002=a.qlv\r\n003=c.qlv\r\n");
}

void TestLevelList::save()
{
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, mode);
    QFETCH(QByteArrayList, rows);
    QFETCH(QByteArray, written);

    auto doc = openWith(ini);
    saveLevelList(*doc, mode, rows);
    QCOMPARE(iniBytes(), written);

    // Loading it back gives the same rows.
    if (!rows.isEmpty()) {
        // The document is opened anew from disk, so this reads what was really written and not
        // what the saving document holds in memory. An empty row list is skipped because its mode
        // no longer exists.
        QByteArrayList loaded;
        loadLevelList(*TIniDocument::open(vantorel::levelListPath(dir())), dir(), mode, loaded);
        QCOMPARE(loaded, rows);
    }
}

// Crosses from padded to four-digit keys. Index 998 holds "999" and index 999 holds "1000", and
// the entries stay in number order, where sorting the keys as text would put "1000" before "999".
void TestLevelList::saveThousandEntries()
{
    auto doc = openWith({});
    saveLevelList(*doc, "M", QByteArrayList(1000, "a.qlv <Alpha>"));
    QByteArrayList keys;
    doc->entryNames("M", keys);
    QCOMPARE(keys.size(), 1000);
    QCOMPARE(keys.at(998), QByteArray("999"));
    QCOMPARE(keys.at(999), QByteArray("1000"));
    QVERIFY(iniBytes().endsWith("999=a.qlv\r\n1000=a.qlv\r\n"));
}

void TestLevelList::saveFailureKeepsFileAndDocument()
{
    auto doc = openWith("[M]\r\n001=a.qlv\r\n");
    // Replace the file by a directory: the save cannot create it.
    QFile::remove(path("LevelList.ini"));
    // A folder under the ini's name makes creating the file fail whatever the user's rights, which
    // a write-protected file would not do for root.
    QDir(m_dir.path()).mkpath("LevelList.ini");
    try {
        saveLevelList(*doc, "M", QByteArrayList{"b.qlv <Beta>"});
        QFAIL("no exception");
    } catch (const TFileError &e) {
        QCOMPARE(QByteArray(e.what()), "Unable to create file \"" + vantorel::levelListPath(dir()) + '"');
    }
    // The new content waits in memory for the next successful write.
    QCOMPARE(doc->valueOf("M", "001", "-"), QByteArray("b.qlv"));
    // With the obstacle gone, close() writes the pending change: the file holds b.qlv although the
    // save itself threw.
    QDir(path("LevelList.ini")).removeRecursively();
    doc->close();
    QCOMPARE(iniBytes(), QByteArray("[M]\r\n001=b.qlv\r\n"));
}

// The new section reaches the disk at once, with a blank line before it, and the comment at the
// top survives.
void TestLevelList::createGameMode()
{
    auto doc = openWith("; top\r\n[CTF]\r\n001=a.qlv\r\n");
    vantorel::createGameMode(*doc, "Race");
    QCOMPARE(iniBytes(), QByteArray("; top\r\n[CTF]\r\n001=a.qlv\r\n\r\n[Race]\r\n"));
    QByteArrayList names;
    doc->sectionNames(names);
    QCOMPARE(names, QByteArrayList({"CTF", "Race"}));

    // With no file there, open() gives an empty document instead of failing, and the first section
    // is written without a blank line before it.
    QFile::remove(path("LevelList.ini"));
    auto fresh = TIniDocument::open(vantorel::levelListPath(dir()));
    vantorel::createGameMode(*fresh, "CTF");
    QCOMPARE(iniBytes(), QByteArray("[CTF]\r\n"));
}

void TestLevelList::copyGameMode()
{
    auto doc = openWith("[CTF]\r\n; kept\r\n001=a.qlv\r\n");
    // The new mode is made from the rows passed in, not from a section of the document: they are
    // numbered in the order given, without their titles, and [CTF] keeps its comment and entries.
    vantorel::copyGameMode(*doc, "Race", TPackedBytes{"b.qlv <Beta>", "a.qlv <Alpha>"});
    QCOMPARE(iniBytes(), QByteArray("[CTF]\r\n; kept\r\n001=a.qlv\r\n\r\n[Race]\r\n001=b.qlv\r\n002=a.qlv\r\n"));
    // No rows: an empty game mode, which a save of no rows would not make.
    vantorel::copyGameMode(*doc, "Empty", TPackedBytes());
    QVERIFY(iniBytes().endsWith("\r\n\r\n[Empty]\r\n"));
}

// Only the section's name changes. It is found as "ctf" despite the case, keeps its place between
// its neighbours, and keeps its comment and the gap between "001" and "003", where a save would
// renumber and move it.
void TestLevelList::renameGameMode()
{
    auto doc = openWith("[A]\r\n001=a.qlv\r\n\r\n[CTF]\r\n; kept\r\n001=b.qlv\r\n003=c.qlv\r\n\r\n[Z]\r\n001=c.qlv\r\n");
    vantorel::renameGameMode(*doc, "ctf", "Capture");
    QCOMPARE(iniBytes(),
             QByteArray("[A]\r\n001=a.qlv\r\n\r\n[Capture]\r\n; kept\r\n001=b.qlv\r\n003=c.qlv\r\n\r\n[Z]\r\n001=c.qlv\r\n"));
}

// Whether the shown game mode's levels stay through another program's
// change: the same files at "001" on, however the entries stand.
void TestLevelList::sameLevelList_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("same");

    const QByteArray ctf = "[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n";
    QTest::newRow("unchanged") << ctf << ctf << true;
    QTest::newRow("another game mode added") << ctf << ctf + "\r\n[Race]\r\n001=c.qlv\r\n" << true;
    QTest::newRow("a file changed") << ctf << QByteArray("[CTF]\r\n001=a.qlv\r\n002=c.qlv\r\n") << false;
    QTest::newRow("a row added") << ctf << ctf + "003=c.qlv\r\n" << false;
    QTest::newRow("the same files, keys in another order")
        << ctf << QByteArray("[CTF]\r\n002=b.qlv\r\n001=a.qlv\r\n") << true;
    // Read from top to bottom the files are the same, but "001" now names b.qlv: the keys decide
    // the order, not the lines.
    QTest::newRow("the files in order, the keys swapped")
        << ctf << QByteArray("[CTF]\r\n002=a.qlv\r\n001=b.qlv\r\n") << false;
    QTest::newRow("a comment added") << ctf << QByteArray("[CTF]\r\n; new\r\n001=a.qlv\r\n002=b.qlv\r\n") << true;
    QTest::newRow("keys in another case of letters") << QByteArray("[CTF]\r\nx=a.qlv\r\n")
                                                     << QByteArray("[CTF]\r\nX=a.qlv\r\n") << true;
    QTest::newRow("the game mode gone") << ctf << QByteArray("[Race]\r\n001=a.qlv\r\n") << false;
    // A mode that neither document has counts as unchanged, while one that just one of them has
    // does not.
    QTest::newRow("in neither") << QByteArray("[Race]\r\n") << QByteArray("[Zone]\r\n") << true;
}

void TestLevelList::sameLevelList()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(bool, same);

    // The documents are parsed from bytes, so no ini file has to be written for them.
    const auto a = TIniDocument::parse("a.ini", before);
    const auto b = TIniDocument::parse("b.ini", after);
    QCOMPARE(vantorel::sameLevelList(*a, *b, "ctf"), same);
    // Asked the other way round as well, so a mode or row that is extra on either side must be
    // noticed.
    QCOMPARE(vantorel::sameLevelList(*b, *a, "ctf"), same);
}

void TestLevelList::checkGameModeName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<TGameModeName>("result");
    QTest::newRow("new") << QByteArray("Race") << TGameModeName::Valid;
    // Names are not trimmed before they are compared, so " CTF " is another name than "CTF".
    QTest::newRow("spaces kept, still new") << QByteArray(" CTF ") << TGameModeName::Valid;
    // The test's list holds "\xE9", which differs from "\xC9" by letter case in Windows-1252. Case
    // is ignored for ASCII letters alone, so this counts as a new name.
    QTest::newRow("non-ASCII case differs") << QByteArray("\xC9") << TGameModeName::Valid;
    QTest::newRow("empty") << QByteArray() << TGameModeName::Empty;
    QTest::newRow("exact") << QByteArray("CTF") << TGameModeName::Exists;
    QTest::newRow("ASCII case only") << QByteArray("ctf") << TGameModeName::Exists;
    QTest::newRow("comment") << QByteArray(";x") << TGameModeName::CommentLike;
    QTest::newRow("line feed") << QByteArray("a\nb") << TGameModeName::LineBreak;
    QTest::newRow("carriage return") << QByteArray("a\r") << TGameModeName::LineBreak;
}

void TestLevelList::checkGameModeName()
{
    QFETCH(QByteArray, name);
    QFETCH(TGameModeName, result);
    QCOMPARE(vantorel::checkGameModeName({"CTF", "\xE9"}, name), result);
}

void TestLevelList::makeLevelEntry()
{
    // The title is read from the level file again: "Old title" in the entry gives way to "Alpha".
    QCOMPARE(vantorel::makeLevelEntry(dir(), "a.qlv <Old title>", false), QByteArray("a.qlv <Alpha>"));
    // An entry with its title first comes back with the name first, and a folder that already ends
    // in a separator is accepted.
    QCOMPARE(vantorel::makeLevelEntry(dir() + '/', "Beta <b.qlv>", true), QByteArray("b.qlv <Beta>"));
    QVERIFY_THROWS_EXCEPTION(TFileError, vantorel::makeLevelEntry(dir(), "gone.qlv <x>", false));
}

// Runs the tests under a QCoreApplication, so no window system is needed.
QTEST_GUILESS_MAIN(TestLevelList)
#include "tst_levellist.moc"
