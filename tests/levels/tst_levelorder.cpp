// The rules of the level list's reordering and finding: sorts as the file
// browser sorts, reverse, a uniform shuffle, duplicates, and the find.

#include "levels/levelcounts.h"
#include "levels/levelorder.h"
#include "levels/levelsearch.h"
#include "levels/levelfiles.h"
#include "levels/listrows.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <map>
#include <numeric>

using namespace vantorel;

namespace {

std::vector<TLevelCounts::TLevel> levelsOf(const QByteArrayList &entries)
{
    std::vector<TLevelCounts::TLevel> levels;
    for (const QByteArray &entry : entries)
        levels.push_back(TLevelCounts::levelOf(entry));
    return levels;
}

QList<bool> marksOf(const TLevelCounts &counts, const QByteArrayList &entries)
{
    QList<bool> marks;
    for (const QByteArray &entry : entries)
        marks.append(counts.isDuplicate(entry));
    return marks;
}

TPackedBytes packed(const QByteArrayList &entries)
{
    TPackedBytes rows;
    for (const QByteArray &entry : entries)
        rows.append(entry);
    return rows;
}

TPackedTexts texts(const QStringList &rows)
{
    TPackedTexts packedRows;
    for (const QString &row : rows)
        packedRows.append(row);
    return packedRows;
}

} // namespace

using TRows = std::vector<int>;
Q_DECLARE_METATYPE(TRows)
Q_DECLARE_METATYPE(TLevelSortKey)

class TestLevelOrder : public QObject
{
    Q_OBJECT

private slots:
    void sort_data();
    void sort();
    void sortIsTheBrowsersOrder_data();
    void sortIsTheBrowsersOrder();
    void reverse();
    void shuffleIsAnOrderOfTheRows();
    void shuffleIsUniform();
    void duplicates_data();
    void duplicates();
    void countsTellWhoseMarkChanged();
    void countsOfLongLists();
    void find_data();
    void find();
};

void TestLevelOrder::sort_data()
{
    QTest::addColumn<QByteArrayList>("entries");
    QTest::addColumn<TLevelSortKey>("key");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<TRows>("order");

    // Case is ignored; rows equal but for case go by their bytes, capitals
    // first, as in the browser.
    const QByteArrayList mixed{"b.qlv <alpha>", "a.qlv <zulu>", "c.qlv <Beta>", "A.qlv <Zulu>"};
    QTest::newRow("file name") << mixed << TLevelSortKey::FileName << false << TRows{3, 1, 0, 2};
    QTest::newRow("file name, descending") << mixed << TLevelSortKey::FileName << true << TRows{2, 0, 1, 3};
    QTest::newRow("title") << mixed << TLevelSortKey::Title << false << TRows{0, 2, 3, 1};
    QTest::newRow("title, descending") << mixed << TLevelSortKey::Title << true << TRows{1, 3, 2, 0};
    // The same title: then by file name, as "title <file name>" compares.
    const QByteArrayList sameTitle{"d.qlv <Fort>", "b.qlv <Fort>", "c.qlv <>", "a.qlv <fort>"};
    QTest::newRow("title, then file name") << sameTitle << TLevelSortKey::Title << false << TRows{2, 3, 1, 0};
    // Letters beyond ASCII fold too, as the browser's sort does; the
    // bytes are UTF-8 or else Windows-1252, on Windows the ANSI code page.
#ifdef Q_OS_WIN
    const QByteArrayList accents{"\xE9" "a.qlv <>", "\xC9" "b.qlv <>", "\xE9" "c.qlv <>"};
#else
    const QByteArrayList accents{"\xC3\xA9" "a.qlv <>", "\xC9" "b.qlv <>", "\xC3\xA9" "c.qlv <>"};
#endif
    QTest::newRow("accents") << accents << TLevelSortKey::FileName << false << TRows{0, 1, 2};
    QTest::newRow("no rows") << QByteArrayList() << TLevelSortKey::Title << false << TRows{};
}

void TestLevelOrder::sort()
{
    QFETCH(QByteArrayList, entries);
    QFETCH(TLevelSortKey, key);
    QFETCH(bool, descending);
    QFETCH(TRows, order);
    QCOMPARE(sortedLevelRows(packed(entries), key, descending), order);
}

// Many random rows built from pieces that meet every path of the sort:
// shared beginnings, ends within and past eight characters, case, letters
// beyond ASCII in UTF-8 and in Windows-1252, NUL bytes, whole rows again.
// Both must come out in the same order.
void TestLevelOrder::sortIsTheBrowsersOrder_data()
{
    QTest::addColumn<QByteArrayList>("pieces");

    const QByteArrayList ascii{"level_", "Level_", "lev", "a", "A", "b", "0", "1", QByteArray("\0", 1),
                               " ", "z", "Z", "B", "<", ""};
    // A list of ASCII rows alone is sorted by its bytes, any other by the
    // text its rows show.
    QTest::newRow("ASCII") << ascii;
    QTest::newRow("beyond ASCII") << ascii + QByteArrayList{"\xC3\xA9", "\xC9", "\xC3\x89", "Z\xC3\x9F"};
    // Few pieces: long runs of rows that agree far beyond the beginning.
    QTest::newRow("long shared beginnings") << QByteArrayList{"level_", "level_", "Level_", "a", "A", "0", " ", ""};
}

void TestLevelOrder::sortIsTheBrowsersOrder()
{
    QFETCH(QByteArrayList, pieces);
    QRandomGenerator random(20261231);
    const auto text = [&] {
        QByteArray bytes;
        for (int n = int(random.bounded(5)); n > 0; --n)
            bytes += pieces[random.bounded(int(pieces.size()))];
        return bytes;
    };
    QByteArrayList entries;
    for (int i = 0; i < 3000; ++i)
        entries.append(i % 7 == 6 ? entries[random.bounded(i)] : text() + " <" + text() + '>');
    const TPackedBytes rows = packed(entries);
    for (const TLevelSortKey key : {TLevelSortKey::FileName, TLevelSortKey::Title}) {
        TLevelFiles files;
        for (const QByteArray &entry : std::as_const(entries)) {
            const QByteArrayView name = levelEntryFileName(entry);
            files.names.append(name);
            // As the level list reads a row: the title between " <" and the last '>'.
            const QByteArrayView rest = QByteArrayView(entry).sliced(name.size());
            files.titles.append(rest.startsWith(" <") && rest.endsWith('>') ? rest.sliced(2).chopped(1)
                                                                           : QByteArrayView());
        }
        // Rows the same as shown ("a< <>" and "a <>" both show "a <>") may
        // stand either way round: the bytes they are sorted by are compared.
        const bool titleFirst = key == TLevelSortKey::Title;
        QByteArrayList expected;
        for (const int row : browserOrder(files, titleFirst, QString()))
            expected.append(browserRowBytes(files, titleFirst, row));
        QByteArrayList sorted;
        for (const int row : sortedLevelRows(rows, key, false))
            sorted.append(browserRowBytes(files, titleFirst, row));
        QCOMPARE(sorted, expected);
    }
}

void TestLevelOrder::reverse()
{
    QCOMPARE(reversedLevelRows(4), (TRows{3, 2, 1, 0}));
    QCOMPARE(reversedLevelRows(0), TRows{});
    QVERIFY(keepsLevelRows(reversedLevelRows(1), 1));
    QVERIFY(!keepsLevelRows(reversedLevelRows(2), 2));
}

void TestLevelOrder::shuffleIsAnOrderOfTheRows()
{
    QRandomGenerator random(7);
    for (const int count : {0, 1, 2, 50}) {
        TRows rows = shuffledLevelRows(count, random);
        std::sort(rows.begin(), rows.end());
        TRows all(static_cast<size_t>(count));
        std::iota(all.begin(), all.end(), 0);
        QCOMPARE(rows, all);
    }
}

// Every order of three rows comes up as often as the others. A shuffle that
// swaps each row with any row (not only those before it) favours some
// orders by a quarter, far beyond the bounds here.
void TestLevelOrder::shuffleIsUniform()
{
    QRandomGenerator random(42);
    constexpr int Runs = 12000;
    std::map<TRows, int> seen;
    for (int i = 0; i < Runs; ++i)
        ++seen[shuffledLevelRows(3, random)];
    QCOMPARE(seen.size(), size_t(6));
    for (const auto &[order, times] : seen)
        QVERIFY2(std::abs(times - Runs / 6) < 150, qPrintable(QString::number(times)));
}

void TestLevelOrder::duplicates_data()
{
    QTest::addColumn<QByteArrayList>("entries");
    QTest::addColumn<QList<bool>>("marked");
    QTest::addColumn<TRows>("kept");

    QTest::newRow("repeated") << QByteArrayList{"a.qlv <A>", "b.qlv <B>", "a.qlv <A>", "c.qlv <C>", "b.qlv <B>", "a.qlv <A>"}
                              << QList<bool>{true, true, true, false, true, true} << TRows{0, 1, 3};
    // Names are told apart byte for byte: on this system these are two files.
    QTest::newRow("case differs") << QByteArrayList{"a.qlv <A>", "A.qlv <A>"} << QList<bool>{false, false}
                                  << TRows{0, 1};
    // A level is its file: another title (read at another time) is the same level.
    QTest::newRow("title differs") << QByteArrayList{"a.qlv <Old>", "a.qlv <New>"} << QList<bool>{true, true}
                                   << TRows{0};
    QTest::newRow("none") << QByteArrayList{"a.qlv <A>"} << QList<bool>{false} << TRows{0};
    QTest::newRow("empty") << QByteArrayList() << QList<bool>() << TRows{};
}

void TestLevelOrder::duplicates()
{
    QFETCH(QByteArrayList, entries);
    QFETCH(QList<bool>, marked);
    QFETCH(TRows, kept);
    TLevelCounts counts;
    counts.add(levelsOf(entries));
    QCOMPARE(marksOf(counts, entries), marked);
    QCOMPARE(counts.hasDuplicates(), marked.contains(true));
    QCOMPARE(withoutDuplicateLevels(packed(entries)), kept);
    // Rows taken out one by one, and put back a few at a time, leave the
    // counts of the rows there.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        counts.remove(levelsOf(entries.mid(i, 1)));
        TLevelCounts left;
        left.add(levelsOf(entries.mid(i + 1)));
        QCOMPARE(marksOf(counts, entries.mid(i + 1)), marksOf(left, entries.mid(i + 1)));
        QCOMPARE(counts.hasDuplicates(), left.hasDuplicates());
    }
    for (qsizetype i = 0; i < entries.size(); i += 2)
        counts.add(levelsOf(entries.mid(i, 2)));
    QCOMPARE(marksOf(counts, entries), marked);
    QCOMPARE(counts.hasDuplicates(), marked.contains(true));
}

// A row's mark changes when its level comes to stand twice, or comes back
// to standing once: the counts name that level, and no other.
void TestLevelOrder::countsTellWhoseMarkChanged()
{
    using Levels = std::vector<TLevelCounts::TLevel>;
    const TLevelCounts::TLevel a = TLevelCounts::levelOf("a.qlv <A>");
    const TLevelCounts::TLevel b = TLevelCounts::levelOf("b.qlv <B>");
    TLevelCounts counts;
    QCOMPARE(counts.add({a, b}), Levels{});
    QCOMPARE(counts.add({a}), Levels{a});
    QCOMPARE(counts.add({a, b, b}), Levels{b});
    QCOMPARE(counts.remove({a}), Levels{});
    QCOMPARE(counts.remove({a, b}), Levels{a});
    QCOMPARE(counts.remove({b}), Levels{b});
    QCOMPARE(counts.remove({a, b}), Levels{});
    QVERIFY(!counts.hasDuplicates());
}

// Thousands of rows at once, as a paste or a Delete of a block brings them:
// the counts agree with a plain count of the rows left, and name exactly
// the levels whose rows standing before and after crossed between one row
// and more.
void TestLevelOrder::countsOfLongLists()
{
    using Levels = std::vector<TLevelCounts::TLevel>;
    // Level i % 1500 in row i: levels below 500 stand three times, the
    // others twice; then 1000 levels that stand once.
    QByteArrayList entries;
    for (int i = 0; i < 4000; ++i)
        entries.append("l" + QByteArray::number(i % 1500) + ".qlv <T>");
    for (int i = 0; i < 1000; ++i)
        entries.append("once" + QByteArray::number(i) + ".qlv <T>");
    const auto crossed = [](const QByteArrayList &before, const QByteArrayList &after) {
        std::map<QByteArray, int> was, is;
        for (const QByteArray &entry : before)
            ++was[entry];
        for (const QByteArray &entry : after)
            ++is[entry];
        Levels levels;
        for (const auto &[entry, times] : was) {
            if (is.count(entry) && (times > 1) != (is[entry] > 1))
                levels.push_back(TLevelCounts::levelOf(entry));
        }
        std::sort(levels.begin(), levels.end());
        return levels;
    };
    const auto sorted = [](Levels levels) {
        std::sort(levels.begin(), levels.end());
        return levels;
    };
    TLevelCounts counts;
    QCOMPARE(counts.add(levelsOf(entries)), Levels{});
    const QList<bool> marks = marksOf(counts, entries);
    QVERIFY(!marks.first(4000).contains(false) && !marks.sliced(4000).contains(true));
    // A block out of the middle: levels 0..499 fall from three rows to
    // two, some others from two to one.
    const QByteArrayList block = entries.mid(1000, 2500);
    const QByteArrayList left = entries.first(1000) + entries.sliced(3500);
    QCOMPARE(sorted(counts.remove(levelsOf(block))), crossed(entries, left));
    TLevelCounts fresh;
    fresh.add(levelsOf(left));
    QCOMPARE(marksOf(counts, left), marksOf(fresh, left));
    // The block back, and the singles doubled: a long add.
    QCOMPARE(sorted(counts.add(levelsOf(block))), crossed(left, entries));
    const QByteArrayList singles = entries.sliced(4000);
    QCOMPARE(sorted(counts.add(levelsOf(singles))), crossed(entries, entries + singles));
    QVERIFY(!marksOf(counts, entries).contains(false));
}

void TestLevelOrder::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("found");

    // Rows: 0 "a.qlv <Castle>", 1 "castle2.qlv <Fort>", 2 "b.qlv <Dunes>",
    // 3 "x.qlv <Épée>", 4 "y.qlv <a>b>".
    QTest::newRow("from the start row") << "CAS" << 0 << true << 0;
    QTest::newRow("in the file name") << "CAS" << 1 << true << 1;
    QTest::newRow("round past the end") << "cas" << 2 << true << 0;
    QTest::newRow("backwards") << "cas" << 2 << false << 1;
    QTest::newRow("backwards round past the top") << "dunes" << 1 << false << 2;
    QTest::newRow("beyond ASCII") << QString::fromUtf8("ÉPÉE") << 0 << true << 3;
    QTest::newRow("a title holding '>'") << "a>b" << 0 << true << 4;
    QTest::newRow("not across name and title") << "qlv <c" << 0 << true << -1;
    QTest::newRow("nowhere") << "zzz" << 0 << true << -1;
    QTest::newRow("empty text") << "" << 0 << true << -1;
}

void TestLevelOrder::find()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(bool, forward);
    QFETCH(int, found);
    const TPackedTexts rows = texts({QStringLiteral("a.qlv <Castle>"), QStringLiteral("castle2.qlv <Fort>"),
                                     QStringLiteral("b.qlv <Dunes>"), QString::fromUtf8("x.qlv <Épée>"),
                                     QStringLiteral("y.qlv <a>b>")});
    QCOMPARE(findLevelRow(rows, text, start, forward), found);
    QCOMPARE(findLevelRow(TPackedTexts(), text, 0, forward), -1);
}

QTEST_APPLESS_MAIN(TestLevelOrder)
#include "tst_levelorder.moc"
