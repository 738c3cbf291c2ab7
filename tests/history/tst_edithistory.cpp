// The editing history on its own, with a stand-in for the window: no widget
// is involved, as none is linked.

#include "testfiles.h"

#include "history/edithistory.h"
#include "levels/levellist.h"
#include "storage/fileerror.h"
#include "storage/inidocument.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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

private:
    void write(const QByteArray &mode, const QByteArrayList &rows)
    {
        const TEditHistory::TAction action(*m_history);
        m_history->write([&](TIniDocument &doc) { SaveLevelList(doc, mode, rows); });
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
    m_history->open(LevelListPath(m_window.folder));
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
    QVERIFY(QFile::remove(m_path));
    QVERIFY(QDir().mkdir(m_path));
    QVERIFY_THROWS_EXCEPTION(TFileError, m_history->undo());
    QCOMPARE(m_history->index(), 1);
    QVERIFY(QDir().rmdir(m_path));
    testfiles::write(m_path, QByteArray());
    m_history->undo();
    QCOMPARE(m_history->index(), 0);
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
    QCOMPARE(m_history->document()->ValueOf("CTF", "002", ""), QByteArray("e.qlv"));
    QCOMPARE(m_history->count(), 0);
}

QTEST_GUILESS_MAIN(TestEditHistory)
#include "tst_edithistory.moc"
