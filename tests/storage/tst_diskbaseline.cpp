// Taking in what other programs wrote to an INI file before writing it:
// the section-by-section merge, and the baseline every write goes through.

#include "storage/diskbaseline.h"
#include "storage/fileerror.h"
#include "storage/inidocument.h"
#include "levels/levellist.h"
#include "storage/mergechange.h"
#include "testfiles.h"

#include <QDir>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using namespace vantorel;

// Lets a snapshot travel through QTest's data table, whose columns hold QVariant values.
Q_DECLARE_METATYPE(TFileSnapshot)

namespace {

// The text a document writes for `bytes`.
QByteArray written(const QByteArray &bytes)
{
    return TIniDocument::parse(QByteArray(), bytes)->toBytes();
}

// A file as a reader sees it: the lines before the first section, then
// each section's header line and lines (trimmed, blank ones left out).
struct TSection
{
    QByteArray header;
    QByteArrayList lines;
    friend bool operator==(const TSection &, const TSection &) = default;
};

// The sections of each name (folded to upper case; "\n" for the lines
// before the first section), in file order.
using TGroups = QMap<QByteArray, QList<TSection>>;

TGroups readGroups(const QByteArray &bytes)
{
    TGroups groups;
    QByteArray key = "\n";
    QByteArray text = bytes;
    text.replace("\r\n", "\n").replace('\r', '\n');
    for (const QByteArray &raw : text.split('\n')) {
        QByteArray line = raw;
        while (!line.isEmpty() && uchar(line.front()) <= 32)
            line.remove(0, 1);
        while (!line.isEmpty() && uchar(line.back()) <= 32)
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            key = line.sliced(1, line.size() - 2).toUpper();
            groups[key].append({line, {}});
        } else {
            QList<TSection> &group = groups[key];
            if (group.isEmpty())
                group.append(TSection());
            group.last().lines.append(line);
        }
    }
    return groups;
}

// A line for counting what a merge kept: a level entry by its file name
// (a merge numbers them anew), any other line as it is.
QByteArray mergeItem(const QByteArray &line)
{
    const qsizetype eq = line.indexOf('=');
    bool digits = eq >= 3;
    for (qsizetype i = 0; digits && i < eq; ++i)
        digits = line.at(i) >= '0' && line.at(i) <= '9';
    return digits ? "R" + line.sliced(eq + 1) : "L" + line;
}

QMap<QByteArray, int> countItems(const QList<TSection> &group)
{
    QMap<QByteArray, int> counts;
    for (const TSection &section : group)
        for (const QByteArray &line : section.lines)
            ++counts[mergeItem(line)];
    return counts;
}

// Random files made of names the format allows but a merge finds hard:
// case variants, duplicates, a name like a comment, an empty one, spaces
// and brackets inside.
class TRandomFiles
{
public:
    explicit TRandomFiles(quint32 seed)
        : m_random(seed)
    {
    }

    // Sections of header and rows (file names, or lines starting with ';'
    // or holding '=' that are no level entry).
    struct Section
    {
        QByteArray name;
        QByteArrayList rows;
        bool gap = false; // a key is left out, as another tool may write
    };
    struct File
    {
        QByteArrayList leading;
        QList<Section> sections;
    };

    File make()
    {
        File file;
        if (chance(3))
            file.leading = {"; made by a tool"};
        const int count = int(m_random.bounded(1, 6));
        for (int i = 0; i < count; ++i)
            file.sections.append(section());
        return file;
    }

    // One to three changes of the kinds a save, an undo or another program
    // makes.
    File changed(File file)
    {
        const int changes = int(m_random.bounded(1, 4));
        for (int i = 0; i < changes; ++i) {
            const int kind = int(m_random.bounded(7));
            const qsizetype n = file.sections.size();
            const qsizetype at = n ? m_random.bounded(n) : 0;
            if (kind == 0 || n == 0) {
                file.sections.append(section());
            } else if (kind == 1) {
                file.sections.prepend(section());
            } else if (kind == 2) {
                file.sections.removeAt(at);
            } else if (kind == 3) {
                file.sections.append(file.sections.takeAt(at)); // a save moves it last
            } else if (kind == 4) {
                file.leading = chance(2) ? QByteArrayList{"; changed"} : QByteArrayList();
            } else {
                QByteArrayList &rows = file.sections[at].rows;
                const qsizetype row = m_random.bounded(rows.size() + 1);
                if (kind == 5 || rows.isEmpty())
                    rows.insert(row, level());
                else if (row < rows.size())
                    rows.removeAt(row);
                else
                    rows[0] = level();
            }
        }
        return file;
    }

    QByteArray text(const File &file)
    {
        QByteArray bytes;
        for (const QByteArray &line : file.leading)
            bytes += line + "\r\n";
        for (const Section &section : file.sections) {
            if (!bytes.isEmpty() && chance(2))
                bytes += chance(4) ? "\r\n\r\n" : "\r\n";
            bytes += '[' + section.name + "]\r\n";
            int key = 0;
            for (const QByteArray &row : section.rows) {
                if (row.startsWith(';') || row.contains('=')) {
                    bytes += row + "\r\n";
                    continue;
                }
                key += section.gap && key == 1 ? 2 : 1;
                bytes += QByteArray::number(key).rightJustified(3, '0') + '=' + row + "\r\n";
            }
        }
        return bytes;
    }

private:
    bool chance(int oneIn) { return m_random.bounded(oneIn) == 0; }
    QByteArray level() { return QByteArray(1, char('a' + m_random.bounded(6))) + ".qlv"; }
    Section section()
    {
        static const QByteArrayList names = {"CTF", "ctf", "Ctf", "Race", ";x", "", " a ", "[x", "a]b"};
        Section made{names.at(m_random.bounded(names.size())), {}, chance(8)};
        const int rows = int(m_random.bounded(4));
        for (int i = 0; i < rows; ++i)
            made.rows.append(level());
        if (chance(4))
            made.rows.insert(m_random.bounded(made.rows.size() + 1), chance(2) ? "; note" : "k=v");
        return made;
    }

    QRandomGenerator m_random;
};

} // namespace

Q_DECLARE_METATYPE(TMergeConflict)

class TestDiskBaseline : public QObject
{
    Q_OBJECT

private:
    // One folder serves all the tests of this class, so a test must not leave anything in it that
    // init() cannot remove.
    QTemporaryDir m_dir;
    // The storage functions take paths as bytes. QFile::decodeName turns this one back into a
    // QString wherever Qt's own file classes need it.
    QByteArray file() const { return testfiles::native(m_dir.filePath(QStringLiteral("LevelList.ini"))); }
    QByteArray onDisk() const { return testfiles::read(QFile::decodeName(file())); }
    void putOnDisk(const QByteArray &bytes) const { testfiles::write(QFile::decodeName(file()), bytes); }

private slots:
    void init() { QFile::remove(QFile::decodeName(file())); }
    void merge_data();
    void merge();
    void mergeKeepingTheirs_data();
    void mergeKeepingTheirs();
    void mergeLosesNothing_data();
    void mergeLosesNothing();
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
    QCOMPARE(written(mergeChange(from, to, current, TMergeConflict::TakeChange).bytes), merged);
}

void TestDiskBaseline::mergeKeepingTheirs_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<QByteArray>("merged");
    QTest::addColumn<QByteArrayList>("conflicts");
    QTest::addColumn<QByteArrayList>("ambiguous");

    const QByteArray ours = "[Race]\r\n001=d.qlv\r\n\r\n[CTF]\r\n001=a.qlv\r\n002=r.qlv\r\n";
    const QByteArray before = "[CTF]\r\n001=a.qlv\r\n\r\n[Race]\r\n001=d.qlv\r\n";
    QTest::newRow("rows of both") << ours << before << ours + "003=m.qlv\r\n"
                                  << QByteArray("[Race]\r\n001=d.qlv\r\n\r\n[CTF]\r\n001=a.qlv\r\n002=m.qlv\r\n")
                                  << QByteArrayList() << QByteArrayList();
    QTest::newRow("the same row") << ours << before << QByteArray(ours).replace("r.qlv", "z.qlv")
                                  << QByteArray(ours).replace("r.qlv", "z.qlv") << QByteArrayList{"CTF"}
                                  << QByteArrayList();
    QTest::newRow("removed outside") << ours << before << QByteArray("[Race]\r\n001=d.qlv\r\n")
                                     << QByteArray("[Race]\r\n001=d.qlv\r\n") << QByteArrayList{"CTF"}
                                     << QByteArrayList();
    const QByteArray twice = "[ctf]\r\n001=mod.qlv\r\n\r\n" + ours;
    QTest::newRow("a second section of the name") << ours << before << twice << twice << QByteArrayList()
                                                  << QByteArrayList{"ctf"};
    // Untouched sections keep their exact bytes, hard names and all.
    const QByteArray hard = "[;x]\r\nfoo=1\r\n[]\r\n =v\r\n\r\n[ a ]\n001=b.qlv\n";
    QTest::newRow("hard names") << ours << before << hard + ours + "003=m.qlv\r\n"
                                << hard + "[Race]\r\n001=d.qlv\r\n\r\n[CTF]\r\n001=a.qlv\r\n002=m.qlv\r\n"
                                << QByteArrayList() << QByteArrayList();
}

// As undo merges: where both changed the same rows, the file keeps what
// the other program wrote, and the merge says where.
void TestDiskBaseline::mergeKeepingTheirs()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QByteArray, current);
    QFETCH(QByteArray, merged);
    QFETCH(QByteArrayList, conflicts);
    QFETCH(QByteArrayList, ambiguous);
    const TMergedFile result = mergeChange(from, to, current, TMergeConflict::KeepCurrent);
    QCOMPARE(result.bytes, merged);
    QCOMPARE(result.conflicts, conflicts);
    QCOMPARE(result.ambiguous, ambiguous);
}

void TestDiskBaseline::mergeLosesNothing_data()
{
    QTest::addColumn<TMergeConflict>("conflict");
    QTest::newRow("keep theirs") << TMergeConflict::KeepCurrent;
    QTest::newRow("take ours") << TMergeConflict::TakeChange;
}

// Random base, ours and theirs with hard section names: every section of
// a name only one side changed comes out as that side holds it (header
// bytes and lines), and where both changed one, the result is either the
// winner's version, reported, or one section holding every line either
// side added that the other did not remove, and none that either removed
// and the other did not add.
void TestDiskBaseline::mergeLosesNothing()
{
    QFETCH(TMergeConflict, conflict);
    TRandomFiles files(20261231);
    for (int round = 0; round < 2000; ++round) {
        const TRandomFiles::File base = files.make();
        const QByteArray baseText = files.text(base);
        const QByteArray oursText = files.text(files.changed(base));
        const QByteArray theirsText = files.text(files.changed(base));
        const TMergedFile merged = mergeChange(baseText, oursText, theirsText, conflict);
        const TGroups b = readGroups(baseText);
        const TGroups o = readGroups(oursText);
        const TGroups t = readGroups(theirsText);
        const TGroups r = readGroups(merged.bytes);
        QByteArrayList reported;
        for (const QByteArray &name : merged.conflicts + merged.ambiguous)
            reported.append(name.isNull() ? QByteArray("\n") : name.toUpper());
        const auto context = [&] {
            return QByteArray("\nbase:\n" + baseText + "\nours:\n" + oursText + "\ntheirs:\n" + theirsText
                              + "\nmerged:\n" + merged.bytes);
        };
        QSet<QByteArray> names;
        for (const TGroups *groups : {&b, &o, &t, &r})
            for (auto it = groups->cbegin(); it != groups->cend(); ++it)
                names.insert(it.key());
        for (const QByteArray &name : std::as_const(names)) {
            const QList<TSection> bg = b.value(name), og = o.value(name), tg = t.value(name), rg = r.value(name);
            const bool oursChanged = bg != og;
            const bool theirsChanged = bg != tg;
            const QList<TSection> &winner = conflict == TMergeConflict::KeepCurrent ? tg : og;
            if (reported.contains(name)) {
                QVERIFY2(oursChanged && theirsChanged && og != tg, (name + context()).constData());
                QVERIFY2(rg == winner, (name + context()).constData());
                continue;
            }
            if (!oursChanged || !theirsChanged || og == tg) {
                QVERIFY2(rg == (oursChanged ? og : tg), (name + context()).constData());
                continue;
            }
            // Merged: one section, with every line either side put there.
            QVERIFY2(rg.size() == 1 && bg.size() == 1 && og.size() == 1 && tg.size() == 1,
                     (name + context()).constData());
            QVERIFY2(rg.front().header == og.front().header || rg.front().header == tg.front().header,
                     (name + context()).constData());
            // Per line: what a side added stays unless the other removed
            // it; what a side removed stays away unless the other added it.
            const QMap<QByteArray, int> bc = countItems(bg), oc = countItems(og), tc = countItems(tg),
                                        rc = countItems(rg);
            QSet<QByteArray> items;
            for (const QMap<QByteArray, int> *counts : {&bc, &oc, &tc, &rc})
                for (auto it = counts->cbegin(); it != counts->cend(); ++it)
                    items.insert(it.key());
            for (const QByteArray &item : std::as_const(items)) {
                const int bn = bc.value(item), on = oc.value(item), tn = tc.value(item), rn = rc.value(item);
                QVERIFY2(rn >= tn - std::max(0, bn - on) && rn >= on - std::max(0, bn - tn),
                         (item + context()).constData());
                QVERIFY2((tn > bn || rn <= on) && (on > bn || rn <= tn), (item + context()).constData());
            }
        }
    }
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
    QCOMPARE(baseline.outsideChange(file()), TFileSnapshot::of(outside));

    const auto result = baseline.write(*doc, [&] { saveLevelList(*doc, "CTF", QByteArrayList{"b.qlv <B>"}); });
    const QByteArray expected = "[Race]\r\n001=c.qlv\r\n\r\n[Assault]\r\n001=e.qlv\r\n\r\n[CTF]\r\n001=b.qlv\r\n";
    QVERIFY(result.tookIn);
    QCOMPARE(result.before, TFileSnapshot::of(outside));
    QCOMPARE(result.after, TFileSnapshot::of(expected));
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
    const auto result = baseline.write(*doc, [&] { saveLevelList(*doc, "CTF", QByteArrayList{"a.qlv <A>"}); });
    QVERIFY(!result.tookIn);
    QCOMPARE(result.before, TFileSnapshot::of(original));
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
        doc->setValue("Race", "002", "d.qlv");
        throw TFileError::writeError();
    }));
    QVERIFY(baseline.hasPendingChange());

    putOnDisk("[CTF]\r\n001=b.qlv\r\n\r\n[Race]\r\n001=c.qlv\r\n");
    baseline.write(*doc, [&] { doc->flush(); });
    QCOMPARE(onDisk(), QByteArray("[CTF]\r\n001=b.qlv\r\n\r\n[Race]\r\n001=c.qlv\r\n002=d.qlv\r\n"));
    QVERIFY(!baseline.hasPendingChange());
}

void TestDiskBaseline::closeWritesOnlyAPendingChange()
{
    putOnDisk("[Vantorel]\r\nFerroxDir=/one\r\n");
    TDiskBaseline baseline;
    std::unique_ptr<TIniDocument> doc = baseline.open(file());
    baseline.write(*doc, [&] {
        doc->setValue("Vantorel", "FerroxDir", "/two");
        doc->flush();
    });
    // A second window remembers its own directory; our close leaves it.
    putOnDisk("[Vantorel]\r\nFerroxDir=/three\r\n");
    baseline.close(*doc);
    QCOMPARE(onDisk(), QByteArray("[Vantorel]\r\nFerroxDir=/three\r\n"));

    // A change that did not reach the file does, onto what is there.
    QVERIFY_THROWS_EXCEPTION(TFileError, baseline.write(*doc, [&] {
        doc->setValue("Other", "k", "v");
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
    const auto result = baseline.write(*doc, [&] { saveLevelList(*doc, "CTF", QByteArrayList{"b.qlv <B>"}); });
    QCOMPARE(result.before, TFileSnapshot());
    QCOMPARE(onDisk(), QByteArray("[Race]\r\n001=c.qlv\r\n\r\n[CTF]\r\n001=b.qlv\r\n"));
}

void TestDiskBaseline::snapshotRestore()
{
    putOnDisk("x");
    TFileSnapshot::of(QByteArray("[A]\r\n  odd  \r\n")).restore(file());
    QCOMPARE(onDisk(), QByteArray("[A]\r\n  odd  \r\n"));
    QCOMPARE(TFileSnapshot::take(file()), TFileSnapshot::of(QByteArray("[A]\r\n  odd  \r\n")));
    TFileSnapshot().restore(file());
    QVERIFY(!QFile::exists(QFile::decodeName(file())));
    QCOMPARE(TFileSnapshot::take(file()), TFileSnapshot());
    // A folder in the file's place counts as no file, and is left alone.
    QVERIFY(QDir().mkdir(QFile::decodeName(file())));
    QCOMPARE(TFileSnapshot::take(file()), TFileSnapshot());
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
    const auto of = [](const QByteArray &bytes) { return TFileSnapshot::of(bytes); };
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
    QCOMPARE(TFileSnapshot::take(file()) == snapshot, onDisk);
    if (disk == "<folder>")
        QVERIFY(QDir().rmdir(path));
}

QTEST_GUILESS_MAIN(TestDiskBaseline)
#include "tst_diskbaseline.moc"
