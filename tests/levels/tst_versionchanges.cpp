// What an earlier version of "LevelList.ini" changes against the current
// file: rows added and removed in each game mode.

#include "levels/versionchanges.h"
#include "storage/inidocument.h"

#include <QTest>

using namespace vantorel;

namespace {

// The caller owns the document. In compare() both results are temporaries that live to the end of
// the full expression, so the references stay valid while the changes are worked out and
// described.
std::unique_ptr<TIniDocument> parsed(const QByteArray &bytes)
{
    return TIniDocument::parse(QByteArray(), bytes);
}

// "mode kind +added -removed [reordered]" for each change, ';' between.
QByteArray described(const QList<TLevelListChange> &changes)
{
    QByteArrayList parts;
    for (const TLevelListChange &change : changes) {
        QByteArray part = change.mode + ' ';
        part += change.kind == TLevelListChange::TKind::Added     ? "added"
                : change.kind == TLevelListChange::TKind::Removed ? "removed"
                                                                  : "changed";
        // Names keep the order of the change's own list, so an expected text fixes that order too:
        // "+b.qlv +a.qlv" would not match "+a.qlv +b.qlv".
        for (const QByteArray &name : change.added)
            part += " +" + name;
        for (const QByteArray &name : change.removed)
            part += " -" + name;
        if (change.reordered)
            part += " reordered";
        parts.append(part);
    }
    // Without changes this is an empty text, which compares equal to the QByteArray() in the rows
    // that expect none.
    return parts.join(';');
}

} // namespace

class TestVersionChanges : public QObject
{
    Q_OBJECT

private slots:
    void compare_data();
    void compare();
    void gameModeRows();
};

void TestVersionChanges::compare_data()
{
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("changes");

    const QByteArray ab = "[A]\r\n001=a.qlv\r\n002=b.qlv\r\n";
    QTest::newRow("the same lists") << ab << ab << QByteArray();
    QTest::newRow("the same lists, other bytes") << ab << QByteArray("; note\n[A]\n001 = a.qlv\n002=b.qlv\n")
                                                 << QByteArray();
    QTest::newRow("a row added") << ab << ab + "003=c.qlv\r\n" << QByteArray("A changed +c.qlv");
    // b.qlv moves from 002 to 001 here; a new number alone is reported neither as a change nor as
    // a reorder.
    QTest::newRow("a row removed") << ab << QByteArray("[A]\r\n001=b.qlv\r\n") << QByteArray("A changed -a.qlv");
    // Duplicates are counted: two a.qlv against one leaves one removal.
    QTest::newRow("one of two duplicates removed")
        << QByteArray("[A]\r\n001=a.qlv\r\n002=a.qlv\r\n") << QByteArray("[A]\r\n001=a.qlv\r\n")
        << QByteArray("A changed -a.qlv");
    QTest::newRow("reordered") << ab << QByteArray("[A]\r\n001=b.qlv\r\n002=a.qlv\r\n")
                               << QByteArray("A changed reordered");
    QTest::newRow("file names are told apart by case") << ab << QByteArray("[A]\r\n001=A.qlv\r\n002=b.qlv\r\n")
                                                       << QByteArray("A changed +A.qlv -a.qlv");
    QTest::newRow("a game mode only in the version")
        << ab << ab + "\r\n[B]\r\n001=c.qlv\r\n" << QByteArray("B added +c.qlv");
    QTest::newRow("a game mode only in the current file")
        << ab + "\r\n[B]\r\n001=c.qlv\r\n" << ab << QByteArray("B removed -c.qlv");
    QTest::newRow("game modes match ignoring case") << ab << QByteArray("[a]\r\n001=a.qlv\r\n002=b.qlv\r\n")
                                                    << QByteArray();
    QTest::newRow("an empty file against one game mode") << QByteArray() << ab
                                                         << QByteArray("A added +a.qlv +b.qlv");
    // Numbers must run on without a break: 002 is missing, so 003=b.qlv is not read and b.qlv
    // counts as removed.
    QTest::newRow("a row past a gap in the numbers is no row")
        << ab << QByteArray("[A]\r\n001=a.qlv\r\n003=b.qlv\r\n") << QByteArray("A changed -b.qlv");
}

void TestVersionChanges::compare()
{
    QFETCH(QByteArray, current);
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, changes);

    // The current file goes first. Swapping the two would turn every "added" into "removed".
    QCOMPARE(described(compareLevelLists(*parsed(current), *parsed(version))), changes);
}

void TestVersionChanges::gameModeRows()
{
    const auto doc = parsed("; comment\r\n[Race]\r\n001=a.qlv\r\n002=b.qlv\r\n\r\n[Empty]\r\n\r\n[Arena]\r\n001=c.qlv\r\n");
    // The qualifier is needed: inside this class the plain name finds the test slot, which hides
    // the namespace's function.
    const QList<TGameModeRows> rows = vantorel::gameModeRows(*doc);
    // A failed QCOMPARE leaves the test, so the indexes below are used only with three entries.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].mode, QByteArray("Race"));
    QCOMPARE(rows[0].rows, 2);
    // A mode without rows still gets an entry, and entries follow the file's order, not the
    // alphabet.
    QCOMPARE(rows[1].mode, QByteArray("Empty"));
    QCOMPARE(rows[1].rows, 0);
    QCOMPARE(rows[2].mode, QByteArray("Arena"));
    QCOMPARE(rows[2].rows, 1);
}

QTEST_GUILESS_MAIN(TestVersionChanges)
#include "tst_versionchanges.moc"
