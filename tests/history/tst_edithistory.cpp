// The editing history on its own, with a stand-in for the window: no widget
// is involved, as none is linked.

#include "testfiles.h"

#include "history/edithistory.h"
#include "levels/levellist.h"
#include "storage/fileerror.h"
#include "storage/inidocument.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

using namespace vantorel;

namespace {

// Shows nothing; notes what the history asks of the window.
class TFakeWindow : public THistoryWindow
{
public:
    QByteArray folder;
    TEditView view;
    QList<TEditView> shown;
    QList<TRows> shownRows;
    bool keepChange = true;
    bool rewrite = false;
    int rewriteQuestions = 0;
    bool writeEmptied = false;
    int writeEmptiedQuestions = 0;
    bool partial = false;
    QList<QByteArrayList> partialQuestions;
    QList<QByteArrayList> kept;

    TEditView captureView() const override { return view; }
    void showDocument(const TEditView &v, TRows rows) override
    {
        shown.append(v);
        shownRows.append(rows);
    }
    bool keepPendingChange(const QByteArray &) override { return keepChange; }
    bool confirmRewrite(const QByteArray &) override
    {
        ++rewriteQuestions;
        return rewrite;
    }
    bool confirmWriteEmptied(const QByteArray &) override
    {
        ++writeEmptiedQuestions;
        return writeEmptied;
    }
    bool confirmPartialUndo(const QByteArray &, const QByteArrayList &names) override
    {
        partialQuestions.append(names);
        return partial;
    }
    void tellKeptOutsideChange(const QByteArray &, const QByteArrayList &names) override { kept.append(names); }
    bool isBusy() const override { return false; }
    bool runGuarded(const std::function<void()> &work) override
    {
        try {
            work();
            return true;
        } catch (const TFileError &) {
            return false;
        }
    }
    QByteArray gameFolder() const override { return folder; }
};

const QByteArray Original = "; kept comment\r\n[CTF]\r\n001=a.qlv\r\n\r\n[Race]\r\n001=b.qlv\r\n";

} // namespace

class TestEditHistory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void stepsPutBackExactBytes();
    void undoKeepsAnotherProgramsChange();
    void moveIsOneStep();
    void boundedSteps();
    void failedUndoKeepsTheStep();
    void outsideChangeIsShown();
    void undoMergesTheRows_data();
    void undoMergesTheRows();
    void undoOntoARemovedFile_data();
    void undoOntoARemovedFile();
    void writeOntoAGoneFileOwnsOnlyItsChange();
    void sharedSectionNamesAsk_data();
    void sharedSectionNamesAsk();
    void writeDuringAnInPlaceWrite_data();
    void writeDuringAnInPlaceWrite();

private:
    void write(const QByteArray &mode, const QByteArrayList &rows)
    {
        const TEditHistory::TAction action(*m_history);
        m_history->write([&](TIniDocument &doc) { saveLevelList(doc, mode, rows); });
    }
    QByteArray file() const { return testfiles::read(m_path); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    TFakeWindow m_window;
    std::unique_ptr<TEditHistory> m_history;
};

void TestEditHistory::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("LevelList.ini"));
    testfiles::write(m_path, Original);
    m_window = TFakeWindow();
    m_window.folder = testfiles::native(m_dir->path());
    m_history = std::make_unique<TEditHistory>(m_window);
    m_history->open(levelListPath(m_window.folder));
}

// Each write is one step holding the file before and after: undo gives back
// even what the save dropped (the comment), redo the bytes written; a write
// that changes no byte makes no step.
void TestEditHistory::stepsPutBackExactBytes()
{
    QSignalSpy changed(m_history.get(), &TEditHistory::stateChanged);
    m_window.view = {"CTF", {}, -1, 0, {"a.qlv <A>"}, true};
    write("CTF", {"a.qlv", "c.qlv"});
    const QByteArray afterFirst = file();
    write("CTF", {"a.qlv", "c.qlv"});
    QCOMPARE(m_history->count(), 1);
    QVERIFY(m_history->canUndo());
    QVERIFY(!m_history->canRedo());
    QVERIFY(!changed.isEmpty());

    m_history->undo();
    QCOMPARE(file(), Original);
    QCOMPARE(m_history->index(), 0);
    QVERIFY(m_history->canRedo());
    QCOMPARE(m_window.shown.last().gameMode, QByteArray("CTF"));
    QCOMPARE(m_window.shownRows.last(), THistoryWindow::TRows::Known);

    m_history->redo();
    QCOMPARE(file(), afterFirst);
    QCOMPARE(m_history->index(), 1);

    // A new write after an undo drops the step undone.
    m_history->undo();
    write("Race", {"d.qlv"});
    QCOMPARE(m_history->count(), 1);
    QVERIFY(!m_history->canRedo());
}

// Another program changed a game mode the step did not touch: undo puts
// back only the step's own game mode.
void TestEditHistory::undoKeepsAnotherProgramsChange()
{
    write("CTF", {"c.qlv"});
    QByteArray changed = file();
    changed.replace("001=b.qlv", "001=z.qlv");
    testfiles::write(m_path, changed);
    m_history->undo();
    const QByteArray now = file();
    QVERIFY2(now.contains("[CTF]\r\n001=a.qlv") && now.contains("001=z.qlv"), now.constData());
    QCOMPARE(m_window.shownRows.last(), THistoryWindow::TRows::Followed);
}

// The drop and the end of a drag are one step, and a move that puts the
// row back where it was leaves none.
void TestEditHistory::moveIsOneStep()
{
    write("CTF", {"a.qlv", "b.qlv"});
    m_history->beginMove();
    write("CTF", {"a.qlv", "b.qlv", "a.qlv"});
    write("CTF", {"b.qlv", "a.qlv"});
    m_history->endMove();
    QCOMPARE(m_history->count(), 2);

    m_history->beginMove();
    write("CTF", {"b.qlv", "a.qlv", "b.qlv"});
    write("CTF", {"b.qlv", "a.qlv"});
    m_history->endMove();
    QCOMPARE(m_history->count(), 2);
    m_history->undo();
    QVERIFY(file().contains("001=a.qlv\r\n002=b.qlv"));
}

void TestEditHistory::boundedSteps()
{
    for (int i = 0; i < TEditHistory::MaxSteps + 2; ++i)
        write("CTF", {QByteArray::number(i) + ".qlv"});
    QCOMPARE(m_history->count(), TEditHistory::MaxSteps);
    QCOMPARE(m_history->index(), TEditHistory::MaxSteps);
}

// A folder in place of the file cannot be replaced: the undo throws and
// the step stays, so the next undo tries again.
void TestEditHistory::failedUndoKeepsTheStep()
{
    write("CTF", {"c.qlv"});
    const QByteArray written = file();
    QVERIFY(QFile::remove(m_path));
    QVERIFY(QDir().mkdir(m_path));
    QVERIFY_THROWS_EXCEPTION(TFileError, m_history->undo());
    QCOMPARE(m_history->index(), 1);
    QCOMPARE(m_window.rewriteQuestions, 0);
    QVERIFY(QDir().rmdir(m_path));
    testfiles::write(m_path, written);
    m_history->undo();
    QCOMPARE(m_history->index(), 0);
    QCOMPARE(file(), Original);
}

// The watch tells of another program's write; the window is asked to show
// the new document, its selection following the rows when the shown game
// mode's level list changed.
void TestEditHistory::outsideChangeIsShown()
{
    m_window.view = {"CTF", {0}, 0, 0, {}, true};
    QByteArray changed = Original;
    changed.replace("001=a.qlv", "001=a.qlv\r\n002=e.qlv");
    testfiles::write(m_path, changed);
    QTRY_COMPARE(m_window.shown.size(), 1);
    QCOMPARE(m_window.shownRows.last(), THistoryWindow::TRows::Followed);
    QCOMPARE(m_history->document()->valueOf("CTF", "002", ""), QByteArray("e.qlv"));
    QCOMPARE(m_history->count(), 0);
}

using Edit = std::function<QByteArray(QByteArray)>;

void TestEditHistory::undoMergesTheRows_data()
{
    QTest::addColumn<Edit>("outside");
    QTest::addColumn<QByteArray>("undone");
    QTest::addColumn<QByteArrayList>("kept");
    QTest::addColumn<QByteArray>("redone");

    const QByteArray head = "; kept comment\r\n[Race]\r\n001=b.qlv\r\n\r\n[CTF]\r\n001=a.qlv\r\n";
    QTest::newRow("another program's row after ours")
        << Edit([](QByteArray file) { return file + "003=m.qlv\r\n"; }) << head + "002=m.qlv\r\n"
        << QByteArrayList() << head + "002=r.qlv\r\n003=m.qlv\r\n";
    QTest::newRow("another program's row before ours")
        << Edit([](QByteArray file) { return file.replace("001=a.qlv\r\n002=r.qlv", "001=m.qlv\r\n002=a.qlv\r\n003=r.qlv"); })
        << QByteArray("; kept comment\r\n[Race]\r\n001=b.qlv\r\n\r\n[CTF]\r\n001=m.qlv\r\n002=a.qlv\r\n")
        << QByteArrayList()
        << QByteArray("; kept comment\r\n[Race]\r\n001=b.qlv\r\n\r\n[CTF]\r\n001=m.qlv\r\n002=a.qlv\r\n003=r.qlv\r\n");
    // Both changed the row: the other program's stays, and the step too.
    QTest::newRow("another program changed our row")
        << Edit([](QByteArray file) { return file.replace("002=r.qlv", "002=z.qlv"); })
        << head + "002=z.qlv\r\n" << QByteArrayList{"CTF"} << QByteArray();
}

// Undo takes back only what the step did to a level list another program
// changed too: a three-way merge of its rows. Where both changed the same
// rows, the file keeps the other program's and the window says so.
void TestEditHistory::undoMergesTheRows()
{
    QFETCH(Edit, outside);
    QFETCH(QByteArray, undone);
    QFETCH(QByteArrayList, kept);
    QFETCH(QByteArray, redone);

    write("CTF", {"a.qlv", "r.qlv"});
    QCOMPARE(file(), "; kept comment\r\n[Race]\r\n001=b.qlv\r\n\r\n[CTF]\r\n001=a.qlv\r\n002=r.qlv\r\n");
    testfiles::write(m_path, outside(file()));
    m_history->undo();
    QCOMPARE(file(), undone);
    QCOMPARE(m_window.kept, kept.isEmpty() ? QList<QByteArrayList>() : QList<QByteArrayList>{kept});
    QCOMPARE(m_history->index(), kept.isEmpty() ? 0 : 1);
    if (redone.isNull())
        return;
    m_history->redo();
    QCOMPARE(file(), redone);
    QCOMPARE(m_history->index(), 1);
}

void TestEditHistory::undoOntoARemovedFile_data()
{
    QTest::addColumn<bool>("noticed");
    QTest::addColumn<bool>("answer");
    QTest::newRow("unnoticed, no") << false << false;
    QTest::newRow("unnoticed, yes") << false << true;
    QTest::newRow("noticed, no") << true << false;
    QTest::newRow("noticed, yes") << true << true;
}

// An undo onto a file another program removed asks first; it writes the
// whole file back, never just the step's game mode.
void TestEditHistory::undoOntoARemovedFile()
{
    QFETCH(bool, noticed);
    QFETCH(bool, answer);

    write("CTF", {"a.qlv", "r.qlv"});
    QVERIFY(QFile::remove(m_path));
    if (noticed)
        QTRY_COMPARE(m_window.shown.size(), 1);
    m_window.rewrite = answer;
    m_history->undo();
    QCOMPARE(m_window.rewriteQuestions, 1);
    QCOMPARE(file(), answer ? Original : QByteArray("<missing>"));
    QCOMPARE(m_history->index(), answer ? 0 : 1);
}

// The file was gone when a save wrote the whole document anew; another
// program then wrote its own file. Undo takes back only the save's own
// row, not every section the save wrote.
void TestEditHistory::writeOntoAGoneFileOwnsOnlyItsChange()
{
    testfiles::write(m_path, "; tool\r\n[Keep]\r\n001=keep.qlv\r\n\r\n[Mode]\r\n001=a.qlv\r\n");
    m_history->open(levelListPath(m_window.folder));
    QVERIFY(QFile::remove(m_path));
    write("Mode", {"a.qlv", "b.qlv"});
    QCOMPARE(file(), "; tool\r\n[Keep]\r\n001=keep.qlv\r\n\r\n[Mode]\r\n001=a.qlv\r\n002=b.qlv\r\n");
    const QByteArray other = "[Keep]\r\n001=keep.qlv\r\n\r\n[Mode]\r\n001=b.qlv\r\n002=keep.qlv\r\n";
    const QString temporary = m_path + QStringLiteral(".new");
    testfiles::write(temporary, other);
    QVERIFY(testfiles::renameOver(temporary, m_path));
    QTRY_COMPARE(m_window.shown.size(), 1);

    m_history->undo();
    QCOMPARE(file(), "[Keep]\r\n001=keep.qlv\r\n\r\n[Mode]\r\n001=keep.qlv\r\n");
    QCOMPARE(m_window.rewriteQuestions, 0);
}

void TestEditHistory::sharedSectionNamesAsk_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

// Another program put a second [CTF] on top after our save of CTF: which
// one the step changed cannot be told, so both stay as the file holds them
// and the window asks whether the rest of the step is undone. The rest here
// is a section named like a comment, which the save had turned into a
// comment line: it comes back byte for byte.
void TestEditHistory::sharedSectionNamesAsk()
{
    QFETCH(bool, answer);

    const QByteArray start = "[CTF]\r\n001=a.qlv\r\n\r\n[;x]\r\nfoo=1\r\n";
    testfiles::write(m_path, start);
    m_history->open(levelListPath(m_window.folder));
    write("CTF", {"a.qlv", "r.qlv"});
    const QByteArray saved = ";x\r\nfoo=1\r\n[CTF]\r\n001=a.qlv\r\n002=r.qlv\r\n";
    QCOMPARE(file(), saved);
    const QByteArray outside = "[CTF]\r\n001=mod.qlv\r\n\r\n" + saved.sliced(saved.indexOf("[CTF]"));
    testfiles::write(m_path, outside);

    m_window.partial = answer;
    m_history->undo();
    QCOMPARE(m_window.partialQuestions, QList<QByteArrayList>{{"CTF"}});
    QCOMPARE(file(), answer ? outside + "\r\n[;x]\r\nfoo=1\r\n" : outside);
    QCOMPARE(m_history->index(), answer ? 0 : 1);
}

void TestEditHistory::writeDuringAnInPlaceWrite_data()
{
    QTest::addColumn<bool>("undo");   // the write is an undo of our step
    QTest::addColumn<qsizetype>("head"); // bytes in the file when we write
    QTest::addColumn<int>("pauseMs"); // before the rest comes; -1: never
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("questions");

    const QByteArray ours = "; kept comment\r\n[Race]\r\n001=b.qlv\r\n\r\n[CTF]\r\n001=a.qlv\r\n002=c.qlv\r\n";
    const QByteArray merged =
        "; kept comment\r\n[Race]\r\n001=b.qlv\r\n\r\n[Other]\r\n001=o.qlv\r\n\r\n[CTF]\r\n001=a.qlv\r\n002=c.qlv\r\n";
    QTest::newRow("emptied, the rest within the wait") << false << qsizetype(0) << 20 << false << merged << 0;
    QTest::newRow("cut short, the rest within the wait") << false << qsizetype(20) << 20 << false << merged << 0;
    QTest::newRow("emptied and left so, write it") << false << qsizetype(0) << -1 << true << ours << 1;
    QTest::newRow("emptied and left so, leave it") << false << qsizetype(0) << -1 << false << QByteArray() << 1;
    QTest::newRow("undo, emptied, the rest within the wait")
        << true << qsizetype(0) << 20 << false
        << QByteArray("; kept comment\r\n[Race]\r\n001=b.qlv\r\n\r\n[Other]\r\n001=o.qlv\r\n\r\n[CTF]\r\n001=a.qlv\r\n")
        << 0;
}

// Another program writes the file in place (truncated, then written) and
// our write comes between: what it wrote is not taken for every game mode
// removed. Once the file is still it is read again; left empty, it is
// written only when the user says so, and then with all the user had.
void TestEditHistory::writeDuringAnInPlaceWrite()
{
    QFETCH(bool, undo);
    QFETCH(qsizetype, head);
    QFETCH(int, pauseMs);
    QFETCH(bool, answer);
    QFETCH(QByteArray, written);
    QFETCH(int, questions);

    const QByteArray other = Original + "\r\n[Other]\r\n001=o.qlv\r\n";
    m_window.writeEmptied = answer;
    if (undo) {
        write("CTF", {"a.qlv", "c.qlv"});
        testfiles::TInPlaceWriter writer(m_path, file() + "\r\n[Other]\r\n001=o.qlv\r\n", head, pauseMs);
        m_history->undo();
    } else {
        testfiles::TInPlaceWriter writer(m_path, other, head, pauseMs);
        write("CTF", {"a.qlv", "c.qlv"});
    }
    QCOMPARE(file(), written);
    QCOMPARE(m_window.writeEmptiedQuestions, questions);
    QCOMPARE(m_window.rewriteQuestions, 0);
    QCOMPARE(m_history->document()->toBytes(), written);
}

QTEST_GUILESS_MAIN(TestEditHistory)
#include "tst_edithistory.moc"
