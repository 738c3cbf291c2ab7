/*
 * Tests a TIniDocument through its public interface: what it reads from bytes, how edits change it
 * and what it writes back. Most tests put bytes into a file through openWith(), edit the document,
 * then compare toBytes() or the file after flush() with expected bytes. Several also open the
 * written file afresh and demand that it shows the same as the document in memory. The tests run
 * one after another on one object and share its temporary directory, so a file left by one row is
 * still there for the next. Methods ending in _data() supply the rows for the test they are named
 * after.
 */
#include "storage/fileerror.h"
#include "storage/inidocument.h"
#include "testfiles.h"

#include <QFileInfo>
#include <QTest>

#include <csignal>

using vantorel::TFileError;
using vantorel::TIniDocument;

namespace {

// What the document shows through its interface, section by section, and
// the bytes it would write.
QByteArrayList contentOf(const TIniDocument &doc)
{
    // Both lists are reused from call to call, which works because sectionNames() and entryNames()
    // replace what a list held.
    QByteArrayList content, sections, names;
    doc.sectionNames(sections);
    for (const QByteArray &section : sections) {
        content << '[' + section + ']';
        doc.entryNames(section, names);
        for (const QByteArray &name : names)
            content << name << doc.valueOf(section, name, "<none>");
    }
    // The raw bytes catch what the lookups above cannot tell apart, such as comment lines, values
    // without a name and the contents of a second section of the same name.
    content << doc.toBytes();
    return content;
}

} // namespace

class TestIniDocument : public QObject
{
    Q_OBJECT

private:
    // The directory is deleted together with the test object, so nothing written below it outlives
    // the run.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Each call overwrites the same t.ini. A document opened earlier keeps that file name, so its
    // next flush() replaces whatever a later call has written there.
    std::unique_ptr<TIniDocument> openWith(const QByteArray &content)
    {
        testfiles::write(path("t.ini"), content);
        return TIniDocument::open(testfiles::native(path("t.ini")));
    }

private slots:
    void forEachEntry_data();
    void forEachEntry();
    void rewritesFileExactly_data();
    void rewritesFileExactly();
    void lookups();
    void setValue_data();
    void setValue();
    void setValuesActsAsSetValueForEach_data();
    void setValuesActsAsSetValueForEach();
    void removeSection();
    void renameSection_data();
    void renameSection();
    void changedFlag();
    void getLinesAndSetLines();
    void flushReparsesWhatItWrote();
    void flushHoldsWhatAFreshOpenReads_data();
    void flushHoldsWhatAFreshOpenReads();
    void missingFileStartsEmpty();
    void unreadableFileThrows();
    void failedCreateKeepsDocument_data();
    void failedCreateKeepsDocument();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void saveKeepsLinkAndPermissions();
    void sectionLimit_data();
    void sectionLimit();
};

void TestIniDocument::rewritesFileExactly_data()
{
    // The rows show the written form: every line ends in CR LF, names and values are trimmed, and
    // one blank line stands between sections. Each entry gets its equals sign, even one that was
    // read without it.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("canonical")
        << QByteArray("[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n")
        << QByteArray("[CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n");
    // LF and a lone CR each end a line here, and all blank lines read are dropped. The single
    // blank line before [B] comes from writing, as does the line end after x=y, which the input
    // lacks.
    QTest::newRow("line ends LF CR mixed, blank lines, indentation")
        << QByteArray("\n\n  [A]\n\n\n k=v\r\r[B]\rx=y")
        << QByteArray("[A]\r\nk=v\r\n\r\n[B]\r\nx=y\r\n");
    // Only the first equals sign splits, so " a = b=c " gives the name "a" and the value "b=c".
    QTest::newRow("spaces around equals, first equals splits")
        << QByteArray("[S]\r\n a = b=c \r\n")
        << QByteArray("[S]\r\na=b=c\r\n");
    QTest::newRow("quotes and trailing notes are part of the value")
        << QByteArray("[S]\r\nq=\"x y\"\r\na=b ; note\r\n")
        << QByteArray("[S]\r\nq=\"x y\"\r\na=b ; note\r\n");
    // A header must end in a bracket once trimmed. "[CTF] ; note" does not, so it opens no section
    // and becomes an entry with an empty name, just like "castle1.qlv".
    QTest::newRow("line without equals gets an empty name")
        << QByteArray("[S]\r\ncastle1.qlv\r\n[CTF] ; note\r\n")
        << QByteArray("[S]\r\n=castle1.qlv\r\n=[CTF] ; note\r\n");
    QTest::newRow("leading comment block keeps its lines, no blank after it")
        << QByteArray("; comment\r\nk=v\r\n[A]\r\n")
        << QByteArray("; comment\r\nk=v\r\n[A]\r\n");
    // k=v has no section to belong to and is lost. The line ;c then opens a leading block that
    // collects what follows, so x survives as "=x" where k=v did not.
    QTest::newRow("lines before the first comment are dropped")
        << QByteArray("k=v\r\n;c\r\nx\r\n[A]\r\n")
        << QByteArray(";c\r\n=x\r\n[A]\r\n");
    QTest::newRow("lines before the first section without comment are dropped")
        << QByteArray("k=v\r\n[A]\r\n") << QByteArray("[A]\r\n");
    QTest::newRow("comments inside a section stay in place")
        << QByteArray("[A]\r\n;note\r\n001=a\r\n")
        << QByteArray("[A]\r\n;note\r\n001=a\r\n");
    // Such a section is written without its brackets, so ";x" becomes a plain comment line and e=1
    // an entry of [A] when the file is read again. The blank line before ";x" is then gone too,
    // which is why the test compares a second write with a settled form and not with this one.
    QTest::newRow("section named like a comment merges into the one before")
        << QByteArray("[A]\r\na=1\r\n[;x]\r\ne=1\r\n")
        << QByteArray("[A]\r\na=1\r\n\r\n;x\r\ne=1\r\n");
    QTest::newRow("first section named like a comment leads the file")
        << QByteArray("[;x]\r\ne=1\r\n[B]\r\n")
        << QByteArray(";x\r\ne=1\r\n[B]\r\n");
    // Only the line around the brackets is trimmed. The name here is " a " with both spaces, and
    // an empty name still makes a section.
    QTest::newRow("header inner text is not trimmed, empty header kept")
        << QByteArray("[ a ]\r\n[]\r\n")
        << QByteArray("[ a ]\r\n\r\n[]\r\n");
    QTest::newRow("sections differing in case stay apart")
        << QByteArray("[ctf]\r\n001=a\r\n[CTF]\r\n001=b\r\n")
        << QByteArray("[ctf]\r\n001=a\r\n\r\n[CTF]\r\n001=b\r\n");
    // The length is needed because the literal holds a zero byte, at which the constructor without
    // a length would stop. Both lines are 7 bytes long, 14 in all. The bytes 0x00 and 0x01 at the
    // line edges are trimmed, while 0xA0 stays in the value.
    QTest::newRow("control bytes trimmed, high bytes kept")
        << QByteArray("\t[A]\x01\r\n\x00k=v\xA0\r\n", 14)
        << QByteArray("[A]\r\nk=v\xA0\r\n");
    QTest::newRow("LF line ends")
        << QByteArray("[A]\nk=v\nm=w\n") << QByteArray("[A]\r\nk=v\r\nm=w\r\n");
    QTest::newRow("blank line inside a section")
        << QByteArray("[A]\r\n1=a\r\n\r\n2=b\r\n") << QByteArray("[A]\r\n1=a\r\n2=b\r\n");
    QTest::newRow("space before the equals sign")
        << QByteArray("[A]\r\na =b\r\n") << QByteArray("[A]\r\na=b\r\n");
    QTest::newRow("space after the equals sign")
        << QByteArray("[A]\r\nc= d\r\n") << QByteArray("[A]\r\nc=d\r\n");
    // The lines after ;c need trimming and mix line ends, while those before it are already in
    // written form. The result must be the same for both kinds, with a comment in the middle of
    // the section.
    QTest::newRow("section turning irregular after regular lines")
        << QByteArray("[A]\r\n1=a\r\n;c\r\n 3 = c\r\n4=d\n[B]\r\nx=1\r\n\r\n\r\n[C]\r\ny=2\r\n")
        << QByteArray("[A]\r\n1=a\r\n;c\r\n3=c\r\n4=d\r\n\r\n[B]\r\nx=1\r\n\r\n[C]\r\ny=2\r\n");
    QTest::newRow("UTF-8 byte-order mark skipped")
        << QByteArray("\xEF\xBB\xBF[A]\r\nk=v\r\n") << QByteArray("[A]\r\nk=v\r\n");
    // Only the first three bytes of the content can be a mark. Further down they stay as part of
    // the entry name.
    QTest::newRow("byte-order mark later in the file is text")
        << QByteArray("[A]\r\n\xEF\xBB\xBFk=v\r\n") << QByteArray("[A]\r\n\xEF\xBB\xBFk=v\r\n");
}

void TestIniDocument::rewritesFileExactly()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, written);

    // The document is not changed here, yet flush() writes it all the same. Only close() depends
    // on the changed flag.
    auto doc = openWith(input);
    doc->flush();
    QCOMPARE(testfiles::read(path("t.ini")), written);

    // The document now holds what a fresh reader of the file sees, and
    // writing that again changes nothing more.
    const QByteArray settled = TIniDocument::open(doc->fileName())->toBytes();
    QCOMPARE(doc->toBytes(), settled);
    doc->flush();
    QCOMPARE(testfiles::read(path("t.ini")), settled);
}

// The entries in order, as the lines they were read from or taken apart.
void TestIniDocument::forEachEntry_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArrayList>("entries");

    // The comment line is passed over, "002=b=c" splits at its first equals sign, and "=v" is
    // visited with an empty name. The section is asked for as "a" and found as [A].
    QTest::newRow("lines as written, a comment among them")
        << QByteArray("[A]\r\n001=a.qlv\r\n;note\r\n002=b=c\r\n=v\r\n") << QByteArray("a")
        << QByteArrayList{"001", "a.qlv", "002", "b=c", "", "v"};
    // ";c=1" is skipped although it has an equals sign, since the leading semicolon decides first.
    QTest::newRow("lines trimmed, without '=', after a blank line")
        << QByteArray("[A]\r\n 001 = a.qlv \r\n\r\nplain\n;c=1\r\n") << QByteArray("A")
        << QByteArrayList{"001", "a.qlv", "", "plain"};
    QTest::newRow("the first section of the name")
        << QByteArray("[A]\r\n001=x\r\n[a]\r\n001=y\r\n") << QByteArray("a") << QByteArrayList{"001", "x"};
    QTest::newRow("no such section") << QByteArray("[A]\r\n001=x\r\n") << QByteArray("B") << QByteArrayList{};
}

void TestIniDocument::forEachEntry()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, section);
    QFETCH(QByteArrayList, entries);

    auto doc = openWith(input);
    // The views own no bytes, so copies are collected for the comparison after the walk.
    const auto visited = [&doc, &section] {
        QByteArrayList seen;
        doc->forEachEntry(section, [&seen](QByteArrayView name, QByteArrayView value) {
            seen << name.toByteArray() << value.toByteArray();
        });
        return seen;
    };
    // This walk has to come before the first valueOf(), otherwise both walks would see a section
    // that is already taken apart.
    QCOMPARE(visited(), entries);
    // Once a lookup has taken the section apart, the same.
    doc->valueOf(section, "001", "");
    QCOMPARE(visited(), entries);
}

void TestIniDocument::lookups()
{
    // The text combines a leading comment block, two sections that differ only in case, a name
    // that occurs twice, a comment that looks like an entry and a line without an equals sign.
    auto doc = openWith("; lead\r\n[CTF]\r\n001=a.qlv\r\n;c=1\r\nplain\r\n002 = b.qlv\r\n001=dup\r\n"
                        "[ctf]\r\n001=other\r\n[Race]\r\n001=r.qlv\r\n;c\r\n=v\r\n002=s.qlv\r\n");
    // The old element must vanish, as sectionNames() replaces the list instead of adding to it.
    // getLines() does the opposite.
    QByteArrayList list{"stale"};
    doc->sectionNames(list);
    // The leading block "; lead" is not reported as a section, and both spellings of CTF are
    // listed in file order.
    QCOMPARE(list, QByteArrayList({"CTF", "ctf", "Race"}));

    doc->entryNames("ctf", list);
    // The first section that matches without regard to case wins, so "ctf" gives the entries of
    // [CTF] even though a section spelled exactly so follows. The comment is left out, "plain"
    // shows as an empty name, and 001 is listed twice.
    QCOMPARE(list, QByteArrayList({"001", "", "002", "001"}));
    doc->entryNames("RACE", list);
    QCOMPARE(list, QByteArrayList({"001", "", "002"}));
    QCOMPARE(doc->valueOf("race", "002", "x"), QByteArray("s.qlv"));
    doc->entryNames("missing", list);
    QVERIFY(list.isEmpty());

    // Of the two entries named 001 the first one counts, so the value is a.qlv and not dup.
    QCOMPARE(doc->valueOf("Ctf", "001", "x"), QByteArray("a.qlv"));
    QCOMPARE(doc->valueOf("CTF", "002", "x"), QByteArray("b.qlv"));
    QCOMPARE(doc->valueOf("CTF", "003", "x"), QByteArray("x"));
    QCOMPARE(doc->valueOf("Nope", "001", "x"), QByteArray("x"));
    // Empty and comment names match nothing, not even entries stored so.
    QCOMPARE(doc->valueOf("CTF", "", "x"), QByteArray("x"));
    QCOMPARE(doc->valueOf("CTF", ";c", "x"), QByteArray("x"));
    QCOMPARE(doc->valueOf("; lead", "001", "x"), QByteArray("x"));
    // Reading alone must not set the flag, or close() would rewrite files that were only looked
    // at.
    QVERIFY(!doc->isChanged());
}

void TestIniDocument::setValue_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArrayList>("ops"); // section, name, value triples
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("new section on empty document")
        << QByteArray() << QByteArrayList{"New", "001", "a.qlv"}
        << QByteArray("[New]\r\n001=a.qlv\r\n");
    QTest::newRow("new section appended after the last")
        << QByteArray("[A]\r\nk=v\r\n") << QByteArrayList{"New", "001", "a.qlv"}
        << QByteArray("[A]\r\nk=v\r\n\r\n[New]\r\n001=a.qlv\r\n");
    // Only the value is replaced. The entry keeps its place and the spelling "key", although the
    // call says "KEY".
    QTest::newRow("existing entry replaced in place, case folded")
        << QByteArray("[A]\r\nkey=1\r\nz=2\r\n") << QByteArrayList{"a", "KEY", "3"}
        << QByteArray("[A]\r\nkey=3\r\nz=2\r\n");
    QTest::newRow("new entry appended to the first matching section")
        << QByteArray("[A]\r\nk=1\r\n[a]\r\n") << QByteArrayList{"a", "n", "2"}
        << QByteArray("[A]\r\nk=1\r\nn=2\r\n\r\n[a]\r\n");
    // There is no way to store an empty value through setValue(), because an empty value means
    // removal. The section stays even when its last entry goes.
    QTest::newRow("empty value removes the entry and keeps the section")
        << QByteArray("[S]\r\n001=a\r\n") << QByteArrayList{"S", "001", ""}
        << QByteArray("[S]\r\n");
    QTest::newRow("empty value for a missing section adds nothing")
        << QByteArray("[S]\r\n") << QByteArrayList{"T", "001", ""} << QByteArray("[S]\r\n");
    QTest::newRow("empty section or name does nothing")
        << QByteArray("[S]\r\n") << QByteArrayList{"", "001", "a", "S", "", "b"}
        << QByteArray("[S]\r\n");
    // A name starting with a semicolon matches no section, so the second call cannot find what the
    // first one added and appends another. No blank line follows a section of this kind when
    // written, hence none between the two.
    QTest::newRow("comment-like section appended at every call")
        << QByteArray("[S]\r\n") << QByteArrayList{";x", "001", "a", ";x", "002", "b"}
        << QByteArray("[S]\r\n\r\n;x\r\n001=a\r\n;x\r\n002=b\r\n");
    QByteArrayList replacements;
    // Odd rounds use "k" and even ones "K", so each call must find the entry regardless of case.
    // After 200 rounds "value 200" remains, still between first and last.
    for (int i = 1; i <= 200; ++i)
        replacements << "S" << (i % 2 ? "k" : "K") << "value " + QByteArray::number(i);
    // One new name after all the replacements shows that appending still lands behind the last
    // entry.
    replacements << "S" << "new" << "n";
    QTest::newRow("a value replaced many times")
        << QByteArray("[S]\r\nfirst=1\r\nk=0\r\nlast=2\r\n") << replacements
        << QByteArray("[S]\r\nfirst=1\r\nk=value 200\r\nlast=2\r\nnew=n\r\n");
    // Entries keep the order in which they were added. Sorted as text, "1000" would come before
    // "999".
    QTest::newRow("keys past 999 in order")
        << QByteArray() << QByteArrayList{"S", "999", "a", "S", "1000", "b"}
        << QByteArray("[S]\r\n999=a\r\n1000=b\r\n");
}

void TestIniDocument::setValue()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArrayList, ops);
    QFETCH(QByteArray, written);

    auto doc = openWith(input);
    // The bound i + 2 makes sure that a whole triple is left before three elements are read.
    for (qsizetype i = 0; i + 2 < ops.size(); i += 3)
        doc->setValue(ops[i], ops[i + 1], ops[i + 2]);
    // This holds for each row, including those whose calls alter nothing, since every call to
    // setValue() sets the flag.
    QVERIFY(doc->isChanged());
    QCOMPARE(doc->toBytes(), written);
}

void TestIniDocument::setValuesActsAsSetValueForEach_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArrayList>("values"); // name, value pairs

    const QByteArray some("[A]\r\nk=v\r\n");
    QTest::newRow("new section") << some << QByteArray("New")
                                 << QByteArrayList{"001", "a.qlv", "002", "b.qlv"};
    QTest::newRow("new section in an empty document")
        << QByteArray() << QByteArray("M") << QByteArrayList{"001", "a.qlv"};
    QTest::newRow("empty values are left out")
        << some << QByteArray("M") << QByteArrayList{"001", "a", "002", "", "003", "c"};
    // Here the bytes stay as they were, but the changed flag must still match that of the single
    // calls, which is set.
    QTest::newRow("only empty values make no section")
        << some << QByteArray("M") << QByteArrayList{"001", "", "002", ""};
    // Without values setValue() is never called on the other document, so setValues() must leave
    // the changed flag alone too.
    QTest::newRow("no values") << some << QByteArray("M") << QByteArrayList{};
    // All three values go to [M], the first match: 001 is replaced, 002 is appended and the empty
    // value for "Z" removes z=1. The later [m] stays untouched.
    QTest::newRow("existing section, case folded")
        << QByteArray("[M]\r\n001=old\r\nz=1\r\n[m]\r\n") << QByteArray("m")
        << QByteArrayList{"001", "new", "002", "b", "Z", ""};
    // Until the flush both documents hold these values as given. Once written and read again, " a"
    // loses its space and the second value breaks into the two lines "002=b" and "c=d".
    QTest::newRow("values that do not read back as written")
        << some << QByteArray("M") << QByteArrayList{"001", " a", "002", "b\r\nc=d", "003", "e"};
    // Each name reads back differently: "a=b=1" splits after a, ";c=2" is a comment, "[x=y]" is a
    // header and "k =3" loses its space.
    QTest::newRow("names that do not read back as written")
        << some << QByteArray("M") << QByteArrayList{"a=b", "1", ";c", "2", "[x", "y]", "k ", "3"};
    // Setting the values singly adds a new ";x" section for each of them, so setValues() must also
    // produce two sections and not one with both entries.
    QTest::newRow("section named like a comment")
        << some << QByteArray(";x") << QByteArrayList{"001", "a", "002", "b"};
    QTest::newRow("section name with a line break")
        << some << QByteArray("M\nN") << QByteArrayList{"001", "a"};
    QTest::newRow("empty section name") << some << QByteArray() << QByteArrayList{"001", "a"};
    QTest::newRow("empty name") << some << QByteArray("M") << QByteArrayList{"", "a", "002", "b"};
}

void TestIniDocument::setValuesActsAsSetValueForEach()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, section);
    QFETCH(QByteArrayList, values);

    auto together = openWith(input);
    // Both documents are opened before anything is written, so they start from the same bytes.
    // They also share one file name, which matters for the flushes below.
    auto oneByOne = TIniDocument::open(together->fileName());
    QList<TIniDocument::NamedValue> named;
    for (qsizetype i = 0; i + 1 < values.size(); i += 2) {
        named.append({values[i], values[i + 1]});
        oneByOne->setValue(section, values[i], values[i + 1]);
    }
    together->setValues(section, named);
    QCOMPARE(contentOf(*together), contentOf(*oneByOne));
    QCOMPARE(together->isChanged(), oneByOne->isChanged());

    together->flush();
    // The bytes must be fetched now, because the next flush() overwrites the same file.
    const QByteArray written = testfiles::read(path("t.ini"));
    oneByOne->flush();
    QCOMPARE(written, testfiles::read(path("t.ini")));
    // A flush reads back what it wrote, so this compares the documents again after values such as
    // "b\r\nc=d" have fallen apart into lines.
    QCOMPARE(contentOf(*together), contentOf(*oneByOne));
}

void TestIniDocument::removeSection()
{
    auto doc = openWith("[A]\r\n1=a\r\n[B]\r\n2=b\r\n[b]\r\n3=c\r\n");
    // Removing a section that is not there leaves the flag clear, unlike a setValue() without
    // effect.
    doc->removeSection("missing");
    QVERIFY(!doc->isChanged());
    doc->removeSection("b");
    QVERIFY(doc->isChanged());
    QCOMPARE(doc->toBytes(), QByteArray("[A]\r\n1=a\r\n\r\n[b]\r\n3=c\r\n"));
    // With [B] gone the lookup falls through to [b], the next section that matches when case is
    // ignored.
    QCOMPARE(doc->valueOf("B", "3", "x"), QByteArray("c"));
}

void TestIniDocument::renameSection_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("newName");
    QTest::addColumn<QByteArray>("written"); // null: unchanged, and not marked changed

    // The section keeps its place and every line it holds, comments and
    // entries a level list would not read included.
    const QByteArray three = ";head\r\n[A]\r\n001=a\r\n\r\n[B]\r\n; note\r\n001=b\r\nx = y\r\nbare\r\n\r\n[C]\r\n001=c\r\n";
    // The section stays in second place with its comment. The lines still get their usual written
    // form, so "x = y" becomes "x=y" and "bare" becomes "=bare".
    QTest::newRow("middle") << three << QByteArray("B") << QByteArray("Race")
                            << QByteArray(";head\r\n[A]\r\n001=a\r\n\r\n[Race]\r\n; note\r\n001=b\r\nx=y\r\n=bare\r\n\r\n"
                                          "[C]\r\n001=c\r\n");
    QTest::newRow("found ignoring case") << three << QByteArray("c") << QByteArray("CTF")
                                         << QByteArray(";head\r\n[A]\r\n001=a\r\n\r\n[B]\r\n; note\r\n001=b\r\nx=y\r\n"
                                                       "=bare\r\n\r\n[CTF]\r\n001=c\r\n");
    QTest::newRow("only its case") << QByteArray("[ctf]\r\n001=a\r\n") << QByteArray("ctf") << QByteArray("CTF")
                                   << QByteArray("[CTF]\r\n001=a\r\n");
    // Of two sections alike but for case, the first is the one found.
    QTest::newRow("first of two") << QByteArray("[CTF]\r\n001=a\r\n\r\n[ctf]\r\n001=b\r\n") << QByteArray("ctf")
                                  << QByteArray("Race")
                                  << QByteArray("[Race]\r\n001=a\r\n\r\n[ctf]\r\n001=b\r\n");
    QTest::newRow("missing") << three << QByteArray("D") << QByteArray("E") << QByteArray();
    QTest::newRow("leading comments are no section") << three << QByteArray(";head") << QByteArray("E") << QByteArray();
}

void TestIniDocument::renameSection()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, newName);
    QFETCH(QByteArray, written);

    auto doc = openWith(content);
    doc->renameSection(section, newName);
    QCOMPARE(doc->isChanged(), !written.isNull());
    doc->flush();
    // An unchanged document is still written in normal form by flush(), so the expected bytes are
    // those of the parsed content and not the content itself.
    const QByteArray expected = written.isNull() ? TIniDocument::parse("x", content)->toBytes() : written;
    QCOMPARE(testfiles::read(path("t.ini")), expected);
    // The document reads as a fresh open of what it wrote.
    if (!written.isNull()) {
        QCOMPARE(doc->valueOf(newName, "001", "none"), TIniDocument::open(doc->fileName())->valueOf(newName, "001", "none"));
        // The comparison above would also pass if both documents failed to find the entry. This
        // line rules that out.
        QVERIFY(doc->valueOf(newName, "001", "none") != "none");
    }
}

void TestIniDocument::changedFlag()
{
    const QByteArray file = testfiles::native(path("flag.ini"));
    // The file must be absent at the start, otherwise the check after close() could not show that
    // nothing was written.
    QFile::remove(path("flag.ini"));

    // Unchanged: Close writes nothing, not even a missing file.
    auto doc = TIniDocument::open(file);
    doc->close();
    QVERIFY(!QFileInfo::exists(path("flag.ini")));

    // A do-nothing setValue still counts as a change; Flush keeps the flag,
    // so Close writes again.
    doc = TIniDocument::open(file);
    doc->setValue("", "", "");
    QVERIFY(doc->isChanged());
    doc->flush();
    QVERIFY(doc->isChanged());
    // The file written by flush() is removed so that only a write by close() can bring it back.
    QFile::remove(path("flag.ini"));
    doc->close();
    QCOMPARE(testfiles::read(path("flag.ini")), QByteArray());
}

void TestIniDocument::getLinesAndSetLines()
{
    auto doc = openWith(";c\r\n[A]\r\nk=v\r\n[B]\r\n");
    QByteArrayList lines{"kept"};
    doc->getLines(lines);
    // The element "kept" stays in front because getLines() appends. It also puts a blank line
    // after the leading comment, which toBytes() does not.
    QCOMPARE(lines, QByteArrayList({"kept", ";c", "", "[A]", "k=v", "", "[B]"}));

    lines.append("[New]");
    // "kept" is passed in as well but is lost, since it stands before the first comment. Replacing
    // the lines does not count as a change, so close() alone would not save them.
    doc->setLines(lines);
    QVERIFY(!doc->isChanged());
    QCOMPARE(doc->toBytes(), QByteArray(";c\r\n[A]\r\nk=v\r\n\r\n[B]\r\n\r\n[New]\r\n"));
}

void TestIniDocument::flushReparsesWhatItWrote()
{
    auto doc = openWith("[A]\r\na=1\r\n");
    // The new section is separate from [A] in memory only, so the names of [A] are checked once
    // before and once after the flush.
    doc->setValue(";x", "e", "1");
    QByteArrayList names;
    doc->entryNames("A", names);
    QCOMPARE(names, QByteArrayList({"a"}));
    doc->flush();
    // ";x" and its entry now read as lines of section A.
    doc->entryNames("A", names);
    QCOMPARE(names, QByteArrayList({"a", "e"}));
    QCOMPARE(doc->valueOf("A", "e", "-"), QByteArray("1"));
}

void TestIniDocument::flushHoldsWhatAFreshOpenReads_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArrayList>("lines"); // for setLines when not empty
    QTest::addColumn<QByteArray>("removed");   // a section to remove
    QTest::addColumn<QByteArrayList>("ops");   // section, name, value triples

    const QByteArrayList none;
    // The file gets "a=b=c", which reads back as the name "a" with the value "b=c". After the
    // flush the document must show that pair and not the one it was given.
    QTest::newRow("entry name holding an equals sign")
        << QByteArray("[S]\r\n") << none << QByteArray() << QByteArrayList{"S", "a=b", "c"};
    QTest::newRow("entry name starting with a semicolon")
        << QByteArray("[S]\r\n") << none << QByteArray() << QByteArrayList{"S", ";c", "v"};
    // Name and value join to "[T=x]", a complete header, so what was set as an entry turns into a
    // section named "T=x". The next row lacks the closing bracket and stays an entry.
    QTest::newRow("entry name and value that read as a header")
        << QByteArray("[S]\r\n") << none << QByteArray() << QByteArrayList{"S", "[T", "x]"};
    QTest::newRow("entry name starting with a bracket")
        << QByteArray("[S]\r\n") << none << QByteArray() << QByteArrayList{"S", "[T", "x"};
    // The name "[k" is already stored and harmless while its value is empty. Replacing the value
    // with "x]" makes the line "[k=x]", so an edit of an existing entry needs the same care as a
    // new one.
    QTest::newRow("value ending in a bracket for a name read with one in front")
        << QByteArray("[S]\r\n[k=\r\n") << none << QByteArray() << QByteArrayList{"S", "[k", "x]"};
    QTest::newRow("space starting an entry name")
        << QByteArray("[S]\r\n") << none << QByteArray() << QByteArrayList{"S", " k", "v"};
    QTest::newRow("tab ending an entry name")
        << QByteArray("[S]\r\n") << none << QByteArray() << QByteArrayList{"S", "k\t", "v"};
    QTest::newRow("control byte starting a value")
        << QByteArray("[S]\r\n") << none << QByteArray() << QByteArrayList{"S", "k", "\x01v"};
    QTest::newRow("space ending a value")
        << QByteArray("[S]\r\n") << none << QByteArray() << QByteArrayList{"S", "k", "v "};
    QTest::newRow("line breaks in a value")
        << QByteArray("[S]\r\n") << none << QByteArray() << QByteArrayList{"S", "k", "a\r\nb=c"};
    QTest::newRow("line break in an entry name")
        << QByteArray("[S]\r\n") << none << QByteArray() << QByteArrayList{"S", "k\rx", "v"};
    // The header breaks into "[A" and "B]". Neither is a header by itself, so both become entries
    // without a name in [S], followed by k=v.
    QTest::newRow("line break in a section name")
        << QByteArray("[S]\r\n") << none << QByteArray() << QByteArrayList{"A\nB", "k", "v"};
    QTest::newRow("new section named like a comment")
        << QByteArray("[A]\r\na=1\r\n") << none << QByteArray() << QByteArrayList{";x", "e", "1"};
    QTest::newRow("file with a section named like a comment after the first")
        << QByteArray("[A]\r\na=1\r\n[;x]\r\ne=1\r\n") << none << QByteArray() << none;
    // These values need no change on reading back: quotes, a semicolon in the middle, a further
    // equals sign and the byte 0xA0 at both ends are all kept.
    QTest::newRow("values that read back as they are")
        << QByteArray("[S]\r\nk=old\r\n") << none << QByteArray()
        << QByteArrayList{"S", "K", "\"q\" ; note", "S", "x", "v=w", "S", "h", "\xA0v\xA0"};
    QTest::newRow("edits across sections after a leading comment block")
        << QByteArray("; lead\r\nk=v\r\n[A]\r\n001=a\r\n;c\r\nplain\r\n[B]\r\n001=b\r\n[C]\r\n1=c\r\n")
        << none << QByteArray("C")
        << QByteArrayList{"A", "002", "x", "B", "001", "", "New", "001", "n", "a", "001", "z"};
    // Inside the brackets the byte 0x18 belongs to the name. Written without brackets it ends the
    // line and is trimmed on the next read, so the text changes once more.
    QTest::newRow("first section named like a comment, ending in a control byte")
        << QByteArray("[;x\x18]\r\n*[\r\n[A]\r\n") << none << QByteArray() << none;
    // One element may hold several lines. After the flush [B] must be a section of its own with
    // x=y in it.
    QTest::newRow("lines holding a line break")
        << QByteArray() << QByteArrayList{"[A]", "k=v\r\n[B]", "x=y"} << QByteArray() << none;
    QTest::newRow("lines with a section named like a comment")
        << QByteArray() << QByteArrayList{"[A]", "a=1", "[;x]", "e=1"} << QByteArray() << none;
}

void TestIniDocument::flushHoldsWhatAFreshOpenReads()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArray, removed);
    QFETCH(QByteArrayList, ops);

    auto doc = openWith(input);
    if (!lines.isEmpty())
        doc->setLines(lines);
    // Rows without a section to remove pass an empty name, which matches nothing in them. Removal
    // comes before the edits, so an edit may create the section again.
    doc->removeSection(removed);
    for (qsizetype i = 0; i + 2 < ops.size(); i += 3)
        doc->setValue(ops[i], ops[i + 1], ops[i + 2]);
    doc->flush();
    // The flushed document is compared with a fresh reader through lookups as well as bytes, so
    // entries that are kept differently in memory show up even where both would write the same.
    QCOMPARE(contentOf(*doc), contentOf(*TIniDocument::open(doc->fileName())));

    // Later edits build on what the file holds now.
    doc->setValue("S", "later", "1");
    doc->setValue("A", "001", "again");
    doc->flush();
    QCOMPARE(contentOf(*doc), contentOf(*TIniDocument::open(doc->fileName())));
}

void TestIniDocument::missingFileStartsEmpty()
{
    const QString name = path("none.ini");
    auto doc = TIniDocument::open(testfiles::native(name));
    QByteArrayList list{"x"};
    doc->sectionNames(list);
    QVERIFY(list.isEmpty());
    // This check has to stand before flush(), since it shows that opening alone creates no file.
    QVERIFY(!QFileInfo::exists(name));
    doc->flush();
    QVERIFY(QFileInfo(name).isFile());
    QCOMPARE(QFileInfo(name).size(), 0);
}

void TestIniDocument::unreadableFileThrows()
{
#ifdef Q_OS_WIN
    QSKIP("made with a link to /proc/self/mem; on Windows tst_windowsfiles reads a file held without sharing");
#endif
    // Reading /proc/self/mem at offset 0 fails even for root.
    const QString name = path("mem.ini");
    QFile::link("/proc/self/mem", name);
    try {
        TIniDocument::open(testfiles::native(name));
        QFAIL("no exception");
    } catch (const TFileError &e) {
        // The open itself succeeds and the read fails, yet the message is the one for a file that
        // cannot be opened.
        QCOMPARE(QByteArray(e.what()), "Unable to open file \"" + testfiles::native(name) + '"');
    }
}

void TestIniDocument::failedCreateKeepsDocument_data()
{
    QTest::addColumn<QString>("target");
    // "plain" is written as an ordinary file by the test, so no file can be created below it.
    QTest::newRow("parent is a regular file") << QStringLiteral("plain/t.ini");
    QTest::newRow("a directory stands there") << QStringLiteral("adir");
}

void TestIniDocument::failedCreateKeepsDocument()
{
    QFETCH(QString, target);
    testfiles::write(path("plain"), "x");
    QDir(m_dir.path()).mkpath("adir");

    const QByteArray file = testfiles::native(path(target));
    // Opening either target does not throw and is therefore outside the try block. The failure has
    // to come from the write in close().
    auto doc = TIniDocument::open(file);
    doc->setValue("S", "001", "a");
    const QByteArray before = doc->toBytes();
    try {
        doc->close();
        QFAIL("no exception");
    } catch (const TFileError &e) {
        QCOMPARE(QByteArray(e.what()), "Unable to create file \"" + file + '"');
    }
    QCOMPARE(doc->toBytes(), before);
    // The flag must survive the failure, because with it cleared a second close() would skip the
    // write and the edit would be lost.
    QVERIFY(doc->isChanged());
}

// A content that fails while it is written, and one that fails only when
// the last buffered part is flushed.
void TestIniDocument::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<int>("entries");
    // An entry line takes 23 to 26 bytes, so 5000 of them make about 129000 bytes and the 300 of
    // the next row about 7400. Both exceed the limit of 4096 set in the test.
    QTest::newRow("larger than the write buffer") << 5000;
    QTest::newRow("within the write buffer") << 300;
}

void TestIniDocument::failedWriteKeepsOldFile()
{
    QFETCH(int, entries);
    // A file size limit makes the write fail after the file was created,
    // as a full disk does, whoever runs the test.
    const QString name = path("big.ini");
    testfiles::write(name, "[Old]\r\n001=a.qlv\r\n");
    auto doc = TIniDocument::open(testfiles::native(name));
    for (int i = 1; i <= entries; ++i)
        doc->setValue("Old", QByteArray::number(i), "some_level_file.qlv");
    const QByteArray before = doc->toBytes();

    QByteArray message;
    try {
        // The limit object lives only inside the try block, so it covers the flush and none of the
        // checks that follow.
        const testfiles::TFileSizeLimit fullDisk(4096);
        doc->flush();
    } catch (const TFileError &e) {
        message = e.what();
    }

    // The message stays empty if nothing is thrown, so this comparison also fails when the write
    // unexpectedly succeeds.
    QCOMPARE(message, QByteArray("Stream write error"));
    QCOMPARE(testfiles::read(name), QByteArray("[Old]\r\n001=a.qlv\r\n"));
    QCOMPARE(doc->toBytes(), before);
    // The pattern also matches hidden files and longer names starting with big.ini, so a partly
    // written file left beside the old one would be noticed.
    QCOMPARE(QDir(m_dir.path()).entryList({"big.ini*"}, QDir::Files | QDir::Hidden),
             QStringList{"big.ini"});
}

void TestIniDocument::saveKeepsLinkAndPermissions()
{
#ifdef Q_OS_WIN
    QSKIP("symbolic links and POSIX permissions; on Windows tst_windowsfiles checks the attributes kept");
#endif
    const QString real = path("real.ini");
    const QString link = path("link.ini");
    testfiles::write(real, "[A]\r\n");
    QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // The permissions are read back instead of reusing the flags set above, because Qt can report
    // further bits for the current user.
    const QFile::Permissions permissions = QFile::permissions(real);
    QFile::link(real, link);

    auto doc = TIniDocument::open(testfiles::native(link));
    doc->setValue("A", "001", "x.qlv");
    doc->flush();

    // A save that put a new file in place of the given path would leave an ordinary file here and
    // the old content in real.ini.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(testfiles::read(real), QByteArray("[A]\r\n001=x.qlv\r\n"));
    QCOMPARE(QFile::permissions(real), permissions);
}

void TestIniDocument::sectionLimit_data()
{
    QTest::addColumn<QByteArray>("header"); // %1: the section's number
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<bool>("read");

    const qsizetype max = TIniDocument::MaxSections;
    QTest::newRow("at the limit") << QByteArray("[M%1]\r\n001=a.qlv\r\n") << max << true;
    QTest::newRow("one more") << QByteArray("[M%1]\r\n001=a.qlv\r\n") << max + 1 << false;
    // Headers are counted after trimming and with any line end, so the spaces here must not let
    // the extra section through.
    QTest::newRow("one more, LF and indented") << QByteArray("  [M%1] \n") << max + 1 << false;
    QTest::newRow("one more, CR") << QByteArray("[M%1]\r") << max + 1 << false;
    // Lines that only look like headers are entries.
    QTest::newRow("more lines that are no header") << QByteArray("[M%1\r\n") << max + 1 << true;
}

// Content of more sections than the limit is refused before anything is
// read, naming the file; a document asked to take it keeps what it held.
void TestIniDocument::sectionLimit()
{
    QFETCH(QByteArray, header);
    QFETCH(qsizetype, count);
    QFETCH(bool, read);

    QByteArray content = "[First]\r\n";
    // "[First]" is the first header, so counting from 1 gives exactly count headers in all. The
    // template is copied in each round because replace() changes the array it is called on.
    for (qsizetype i = 1; i < count; ++i)
        content += QByteArray(header).replace("%1", QByteArray::number(i));
    // The name given to parse() is only needed for the error text below. The section [Kept] shows
    // later whether the refused content left the document alone.
    const auto doc = TIniDocument::parse("LevelList.ini", "[Kept]\r\n001=a.qlv\r\n");
    try {
        doc->setContent(content);
        // Reached only if setContent() did not throw, so a row that expects a refusal fails here.
        QVERIFY(read);
    } catch (const TFileError &e) {
        QVERIFY(!read);
        QCOMPARE(QByteArray(e.what()), "Unable to read file \"LevelList.ini\": it holds more than "
                                           + QByteArray::number(TIniDocument::MaxSections) + " sections");
    }
    QByteArrayList names;
    doc->sectionNames(names);
    // The lines "[M1" and so on are entries of [First], which leaves one section in that row. In
    // the other accepted row every header counts.
    if (read)
        QCOMPARE(names.size(), header.startsWith("[M%1]") ? count : 1);
    else
        QCOMPARE(names, QByteArrayList{"Kept"});
}

// Supplies a main() with a QCoreApplication, so no display is needed. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestIniDocument)
#include "tst_inidocument.moc"
