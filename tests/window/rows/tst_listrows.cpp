/*
 * Checks how level entries become list rows and stay right there: the decoding of their bytes, the
 * browser's filter and sort order, and the row model's bytes, texts and duplicate marks; the
 * choice of the settings file's place is tested here too. Most tests are tables, where a slot
 * ending in _data names the cases and the slot without that ending runs once for each. The tests
 * of edits change a TRowListModel through its own methods and compare it with a plain list changed
 * alike, or with marks written out by hand. No window is shown: the model is read through its
 * roles and its bulk getters.
 */
#include "levels/levelfiles.h"
#include "levels/bytetext.h"
#include "levels/listrows.h"
#include "window/rows/rowlistmodel.h"
#include "window/form/settingspath.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace vantorel;

// Qt Test finds the tests as private slots, so a new one must be declared here, and its table must
// bear the same name with _data added, or it runs without any cases.
class TestListRows : public QObject
{
    Q_OBJECT

private slots:
    void displayText_data();
    void displayText();
    void matchesFilter_data();
    void matchesFilter();
    void browserRows_data();
    void browserRows();
    void browserOrderOfAsciiIsTheTexts();
    void rowsKeepTheirBytes();
    void rowsShowTheirTexts_data();
    void rowsShowTheirTexts();
    void duplicatesFollowTheRows_data();
    void duplicatesFollowTheRows();
    void settingsFilePath_data();
    void settingsFilePath();
};

void TestListRows::displayText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ascii") << QByteArray("Castle") << QStringLiteral("Castle");
#ifdef Q_OS_WIN
    // The ANSI code page, whatever else the bytes could be.
    QTest::newRow("utf-8 bytes") << QByteArray("Burg \xC3\xBC") << QStringLiteral("Burg \u00C3\u00BC");
#else
    // The bytes C3 BC are one letter in UTF-8 but two in Windows-1252, so this case shows that
    // UTF-8 is tried first here.
    QTest::newRow("utf-8") << QByteArray("Burg \xC3\xBC") << QStringLiteral("Burg \u00FC");
#endif
    // FC cannot stand in UTF-8, so the whole text is read as Windows-1252, where 80 is the euro
    // sign; Latin-1 would give a control character instead.
    QTest::newRow("windows-1252") << QByteArray("Burg \xFC \x80") << QStringLiteral("Burg \u00FC \u20AC");
    // C3 opens a two-byte sequence that never ends. One such fault makes the whole text
    // Windows-1252, with no replacement character shown.
    QTest::newRow("cut utf-8 is not utf-8") << QByteArray("a\xC3") << QStringLiteral("a\u00C3");
    // The length of 4 is given because a QByteArray made from a plain C string would end at the
    // first NUL and leave only "a".
    QTest::newRow("NUL bytes, one at the end") << QByteArray("a\0b\0", 4) << QString::fromUtf16(u"a\0b\0", 4);
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestListRows::displayText()
{
    // QFETCH finds a column by the variable's name and type, so both must agree with addColumn
    // above.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
#ifdef Q_OS_WIN
    // On Windows the expected texts hold for one code page only. Byte 80 tells it apart: where it
    // does not decode to the euro sign, the case is skipped rather than failed.
    if (QString::fromLocal8Bit("\x80") != QStringLiteral("\u20AC"))
        QSKIP("the ANSI code page is not Windows-1252");
#endif
    QCOMPARE(vantorel::displayText(bytes), shown);
}

void TestListRows::matchesFilter_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("matches");
    QTest::newRow("ascii case folded") << QStringLiteral("castle1.qlv") << QStringLiteral("CAS") << true;
    QTest::newRow("inside") << QStringLiteral("mycastle.qlv") << QStringLiteral("cas") << true;
    QTest::newRow("absent") << QStringLiteral("fort.qlv") << QStringLiteral("cas") << false;
    QTest::newRow("empty filter") << QStringLiteral("fort.qlv") << QString() << true;
    // An empty candidate passes any filter. The browser relies on it to go on showing levels
    // without a title when it filters by title.
    QTest::newRow("empty candidate") << QString() << QStringLiteral("cas") << true;
    QTest::newRow("longer filter") << QStringLiteral("ab") << QStringLiteral("abc") << false;
    // Only ASCII letters are folded: a capital accented letter in the filter does not find the
    // small one, while in the next case the T is folded and the accented letter is the same on
    // both sides.
    QTest::newRow("non-ascii not folded") << QStringLiteral("\u00E9t\u00E9") << QStringLiteral("\u00C9") << false;
    QTest::newRow("non-ascii same") << QStringLiteral("\u00E9t\u00E9") << QStringLiteral("T\u00E9") << true;
}

void TestListRows::matchesFilter()
{
    QFETCH(QString, candidate);
    QFETCH(QString, filter);
    QFETCH(bool, matches);
    QCOMPARE(vantorel::matchesFilter(candidate, filter), matches);
}

void TestListRows::browserRows_data()
{
    QTest::addColumn<bool>("titleFirst");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QByteArrayList>("rows");

    QTest::newRow("by name, filtered")
        << false << QStringLiteral("CAS")
        << QByteArrayList{"castle1.qlv <Castle>", "mycastle.qlv <Fort>"};
    // The filter looks at the titles here, so fort.qlv stays for its title "Castle" and
    // mycastle.qlv, titled "Fort", goes. The two equal titles are put in order by file name.
    QTest::newRow("by title, empty titles always shown")
        << true << QStringLiteral("cas")
        << QByteArrayList{" <y.qlv>", "Castle <castle1.qlv>", "Castle <fort.qlv>"};
    // B.qlv and b.qlv are equal once case is ignored. The files list b.qlv first, yet B.qlv must
    // come first here, so the order cannot rest on the order of the input.
    QTest::newRow("by name, all, case ignored with a fixed tie-break")
        << false << QString()
        << QByteArrayList{"B.qlv <>", "b.qlv <>", "castle1.qlv <Castle>", "fort.qlv <Castle>",
                          "mycastle.qlv <Fort>", "x.qlv <Space>", "y.qlv <>"};
}

void TestListRows::browserRows()
{
    QFETCH(bool, titleFirst);
    QFETCH(QString, filter);
    QFETCH(QByteArrayList, rows);

    TLevelFiles files;
    // Names and titles are parallel lists: the title at an index belongs to the name at that
    // index, so whatever is removed from one must be removed from the other.
    files.names = {"y.qlv", "fort.qlv", "b.qlv", "castle1.qlv", "x.qlv", "mycastle.qlv", "B.qlv"};
    files.titles = {"", "Castle", "", "Castle", "Space", "Fort", ""};
    if (titleFirst) { // the name-only rows would otherwise all match
        // The higher index goes first; removing index 2 before it would move B.qlv from 6 to 5.
        files.names.removeAt(6);
        files.titles.removeAt(6);
        files.names.removeAt(2);
        files.titles.removeAt(2);
    }
    TRowListModel model;
    // browserOrder gives indices into `files`, already filtered and sorted, and the model shows
    // the files in just that order.
    model.setLevelFiles(files, titleFirst, browserOrder(files, titleFirst, filter));
    QCOMPARE(model.allBytes().toList(), rows);
    for (int row = 0; row < model.rowCount(); ++row) {
        QCOMPARE(model.index(row).data(RowBytesRole).toByteArray(), rows.at(row));
        QCOMPARE(model.index(row).data().toString(), QString::fromLatin1(rows.at(row)));
    }
}

// A folder of ASCII names sorts by bytes; one other name sends the sort to
// the folded texts. Both put the ASCII rows in one order, with the signs
// between the capitals and the small letters where folding to small
// letters puts them.
void TestListRows::browserOrderOfAsciiIsTheTexts()
{
    TLevelFiles files;
    // The signs [ ^ _ and ` lie between Z and a. Folded to small letters, "aB" becomes "ab" and
    // "a_" sorts before it, as 5F is below 62; folded to capitals, B is 42 and the two would
    // change places. The names differing only in case test the tie-break.
    files.names = {"a_.qlv", "aB.qlv", "a[.qlv", "A`.qlv", "a^.qlv", "a1.qlv", "a .qlv", "ab.qlv", "AB.qlv"};
    files.titles = {"Zed", "zed", "", "Ab", "a", "", "x", "X", "x"};
    for (const bool titleFirst : {false, true}) {
        const std::vector<int> ascii = browserOrder(files, titleFirst, QString());
        TLevelFiles wider = files;
        wider.names.append("\xE9t\xE9.qlv");
        wider.titles.append("");
        std::vector<int> asText = browserOrder(wider, titleFirst, QString());
        // The added file has index 9, the size of the shorter list. With it taken out, both orders
        // hold the indices 0 to 8 and can be compared directly.
        asText.erase(std::remove(asText.begin(), asText.end(), int(files.names.size())), asText.end());
        QCOMPARE(ascii, asText);
    }
}

void TestListRows::rowsKeepTheirBytes()
{
    // These bytes are no UTF-8, so they could not be had back by encoding the shown text as UTF-8.
    // The model must hand out the bytes it was given, not ones made from the text.
    const QByteArray odd("\xE9t\xE9.qlv <Burg \xFC>");
    TRowListModel list;
    const QByteArray accented = "a.qlv <" + testfiles::systemBytes(QStringLiteral("\u00E9")) + '>';
    list.setRows({levelEntryRow(odd), levelEntryRow(accented)});
    QCOMPARE(list.index(0).data().toString(), QStringLiteral("\u00E9t\u00E9.qlv <Burg \u00FC>"));
    QCOMPARE(list.index(1).data().toString(), QStringLiteral("a.qlv <\u00E9>"));
    QCOMPARE(list.allBytes().toList(), QByteArrayList({odd, accented}));
}

// Rows of ASCII bytes keep no texts until a row shows another text; every
// row shows its own text through inserts, removals and new orders alike.
void TestListRows::rowsShowTheirTexts_data()
{
    QTest::addColumn<QByteArrayList>("first");
    QTest::addColumn<QByteArrayList>("inserted");
    QTest::addColumn<bool>("asEntries"); // inserted as packed level entries, or as rows

    const QByteArrayList ascii{"a.qlv <Alpha>", "b.qlv <Beta>", "c.qlv"};
    // One entry in Windows-1252 and one in UTF-8, as each row is decoded for itself. What the
    // second shows depends on the system, which is why the test takes the expected texts from
    // levelEntryRow.
    const QByteArrayList accented{"\xE9t\xE9.qlv <Burg \xFC>", "d.qlv <\xC3\xA9>"};
    // Longer than the block a new order copies a row in, and shorter.
    const QByteArrayList mixed{"a_level_with_a_rather_long_file_name.qlv <And a title that runs on>", "f.qlv",
                               "g.qlv <\xE9>", "another_level_named_at_some_length.qlv"};
    for (const bool asEntries : {true, false}) {
        const char *how = asEntries ? "entries" : "rows";
        // The tag carries the way of inserting, so that the two runs of each case can be told
        // apart in the results.
        QTest::addRow("ASCII, then ASCII (%s)", how) << ascii << QByteArrayList{"e.qlv <Echo>"} << asEntries;
        QTest::addRow("ASCII, then accented (%s)", how) << ascii << accented << asEntries;
        QTest::addRow("accented, then ASCII (%s)", how) << accented << ascii << asEntries;
        QTest::addRow("empty, then accented (%s)", how) << QByteArrayList{} << accented << asEntries;
        QTest::addRow("long and short, then ASCII (%s)", how) << mixed << ascii << asEntries;
    }
}

void TestListRows::rowsShowTheirTexts()
{
    QFETCH(QByteArrayList, first);
    QFETCH(QByteArrayList, inserted);
    QFETCH(bool, asEntries);

    TRowListModel list;
    list.setRows(levelEntryRows(first));
    QByteArrayList expected = first;
    // Inserting in the middle leaves old rows on both sides where there are enough of them: 3 rows
    // give place 1, 4 give place 2, and an empty list gives 0.
    const int at = int(first.size() / 2);
    if (asEntries) {
        TPackedBytes entries;
        for (const QByteArray &entry : inserted)
            entries.append(entry);
        list.insertLevelEntries(at, entries);
    } else {
        list.insertRows(at, levelEntryRows(inserted));
    }
    for (qsizetype i = 0; i < inserted.size(); ++i)
        expected.insert(at + i, inserted.at(i));
    // With nothing there at first, this takes out the first inserted row. The tables insert at
    // least one entry, so there is a row to remove.
    list.removeRows(0, 1);
    expected.removeFirst();
    // rearrange takes, for each new place, the old row that goes there. With rows a, b, c and e
    // inserted at 1, removing a leaves e, b, c, and {2, 1, 0} makes it c, b, e.
    std::vector<int> reversed;
    for (int row = list.rowCount() - 1; row >= 0; --row)
        reversed.push_back(row);
    list.rearrange(reversed);
    std::reverse(expected.begin(), expected.end());

    QCOMPARE(list.allBytes().toList(), expected);
    QStringList texts;
    for (const QByteArray &entry : expected)
        texts << levelEntryRow(entry).text;
    // The texts are asked for all at once and then row by row, and both ways must agree with the
    // text each entry gives when decoded on its own.
    QCOMPARE(list.allTexts().toList(), texts);
    for (int row = 0; row < list.rowCount(); ++row)
        QCOMPARE(list.index(row).data().toString(), texts.at(row));
}

// The duplicate marks after each kind of change match the rows left, a
// few rows taken out or most of them.
void TestListRows::duplicatesFollowTheRows_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<bool>>("marked");

    // Rows: a b a c b d
    QTest::newRow("one row removed") << "remove 2 1" << QList<bool>{false, true, false, true, false};
    QTest::newRow("most rows removed") << "remove 0 4" << QList<bool>{false, false};
    // c and d go in at 1, giving a c d b a c b d: c and d, single until now, are repeated, and so
    // every row is marked.
    QTest::newRow("rows inserted") << "insert" << QList<bool>{true, true, true, true, true, true, true, true};
    // Reversed, the rows are d b c a b a, and each mark goes along with its row.
    QTest::newRow("new order of the same rows") << "reverse" << QList<bool>{false, true, false, true, true, true};
    // An order that names fewer rows drops the others. Here a b a c stay, and b loses its mark
    // with the second b.
    QTest::newRow("a few rows left out") << "keep 0 1 2 3" << QList<bool>{true, false, true, false};
    QTest::newRow("most rows left out") << "keep 4 5" << QList<bool>{false, false};
}

void TestListRows::duplicatesFollowTheRows()
{
    QFETCH(QString, change);
    QFETCH(QList<bool>, marked);

    TRowListModel list;
    // Marking is turned on before the rows are set, so the marks exist when the change comes and
    // the change itself must keep them right.
    list.setMarksDuplicates(true);
    list.setRows(levelEntryRows({"a.qlv <A>", "b.qlv <B>", "a.qlv <A>", "c.qlv <C>", "b.qlv <B>", "d.qlv <D>"}));
    const QStringList words = change.split(u' ');
    if (words.front() == u"remove") {
        list.removeRows(words.at(1).toInt(), words.at(2).toInt());
    } else if (words.front() == u"insert") {
        list.insertRows(1, levelEntryRows({"c.qlv <C>", "d.qlv <D>"}));
    } else {
        std::vector<int> from;
        if (words.front() == u"reverse") {
            for (int row = list.rowCount() - 1; row >= 0; --row)
                from.push_back(row);
        } else {
            // Starts at 1, as the first word is the verb and the rest are the old rows to keep.
            for (qsizetype i = 1; i < words.size(); ++i)
                from.push_back(words.at(i).toInt());
        }
        list.rearrange(from);
    }
    QList<bool> found;
    for (int row = 0; row < list.rowCount(); ++row)
        found.append(list.index(row).data(RowDuplicateRole).toBool());
    QCOMPARE(found, marked);
    QCOMPARE(list.hasDuplicates(), marked.contains(true));
}

void TestListRows::settingsFilePath_data()
{
    QTest::addColumn<bool>("besideExists");
    QTest::addColumn<QStringList>("writable");
    QTest::addColumn<bool>("inConfig");

    QTest::newRow("portable: writable file beside") << true << QStringList{"exe/vantorel.ini"} << false;
    QTest::newRow("first start in a writable folder") << false << QStringList{"exe"} << false;
    QTest::newRow("installed system-wide") << false << QStringList{} << true;
    // Where the file exists, it is the file that must be writable: a writable folder around a
    // read-only file still leads to the config folder.
    QTest::newRow("read-only file beside") << true << QStringList{"exe"} << true;
}

void TestListRows::settingsFilePath()
{
    QFETCH(bool, besideExists);
    QFETCH(QStringList, writable);
    QFETCH(bool, inConfig);

    // The files are real, but whether a path is writable is answered from the table, so the result
    // does not depend on the rights of the user who runs the test.
    QTemporaryDir root;
    QDir(root.path()).mkpath("exe");
    // The block closes the file before the settings path is asked for.
    if (besideExists) {
        QFile file(root.filePath("exe/vantorel.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const TSettingsPlaces places{root.filePath("exe"), root.filePath("config/vantorel"),
                                 [&](const QString &path) {
                                     // The table names paths relative to the root, whose own name
                                     // differs from run to run.
                                     return writable.contains(QDir(root.path()).relativeFilePath(path));
                                 }};
    const QString expected = inConfig ? root.filePath("config/vantorel/vantorel.ini")
                                      : root.filePath("exe/vantorel.ini");
    QCOMPARE(vantorel::settingsFilePath(places), expected);
    // Only "exe" was made above, so the config folder must have been made by settingsFilePath
    // itself.
    if (inConfig)
        QVERIFY(QFileInfo(root.filePath("config/vantorel")).isDir());
}

// The .moc file must be included below because a class with Q_OBJECT is declared in a source file,
// not in a header.
QTEST_MAIN(TestListRows)
#include "tst_listrows.moc"
