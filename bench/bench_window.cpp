// Speed of the file browser: every keystroke in the filter rebuilds the
// browser from the disk (list the folder, read every title, make the rows,
// sort them, fill the list box). Each figure has the core's scanLevelFiles
// of the same folder beside it as its floor, measured in the same run, so
// the table at the end tells what the window adds to the disk work.

#include "benchdata.h"
#include "benchedits.h"
#include "benchmain.h"
#include "formdriver.h"

#include "levels/levelfiles.h"
#include "storage/diskbaseline.h"
#include "storage/inidocument.h"
#include "levels/levellist.h"
#include "history/edithistory.h"
#include "app/heaptuning.h"
#include "window/form/mainwindow.h"
#include "window/rows/steadyscrollbar.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>

#include <stdexcept>
#include <string>

using namespace vantorel;
using benchmain::guarded;

namespace {

TBenchData *data = nullptr;

const int Sizes[] = {1000, 10000, 50000};

// A key pressed and released in `widget`, as the user types it.
void typeKey(QWidget *widget, Qt::Key key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// One keystroke in the filter, alternately "l" and Backspace; every level
// file matches both "l" and "", so each rebuild shows the whole folder. The
// events the rebuild leaves (the list's layout, painting) are handled too.
void filterKeystroke(benchmark::State &state, int files)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir(files);
        QDir::setCurrent(QFile::decodeName(dir));
        // A first start in the folder: no directory remembered.
        const QString settings = QFile::decodeName(data->root()) + QStringLiteral("/vantorel.ini");
        QFile::remove(settings);
        MainWindow window;
        const TFormDriver form(window);
        window.setSettingsPath(settings);
        window.show();
        QApplication::processEvents();
        bool typed = false;
        for (auto _ : state) {
            if (typed)
                typeKey(form.filterEdit, Qt::Key_Backspace, QString());
            else
                typeKey(form.filterEdit, Qt::Key_L, QStringLiteral("l"));
            typed = !typed;
            QApplication::processEvents();
        }
        if (form.fileBrowser->count() != files)
            state.SkipWithError("the browser missed level files");
        state.SetItemsProcessed(state.iterations() * files);
    });
}

void scanLevelFiles(benchmark::State &state, int files)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir(files);
        TLevelFiles found;
        for (auto _ : state) {
            found = vantorel::scanLevelFiles(dir);
            benchmark::DoNotOptimize(found);
        }
        if (found.titles.size() != files)
            state.SkipWithError("ScanLevelFiles missed level files");
        state.SetItemsProcessed(state.iterations() * files);
    });
}

std::string sized(int files)
{
    return "FilterKeystroke/files:" + std::to_string(files);
}

void registerHistoryBenchmarks(TSummaryReporter &summary);

void registerBenchmarks(TSummaryReporter &summary)
{
    for (const int n : Sizes) {
        benchmain::addPair(summary, sized(n), n == 10000 ? 1.3 : 0,
                           [n](benchmark::State &state) { filterKeystroke(state, n); },
                           [n](benchmark::State &state) { scanLevelFiles(state, n); });
    }
    // Linear: the time grows as the folder does, within half as much again.
    summary.addStep({"FilterKeystroke 1000 -> 10000", sized(1000), sized(10000), 10, 15});
    summary.addStep({"FilterKeystroke 10000 -> 50000", sized(10000), sized(50000), 5, 7.5});
    registerHistoryBenchmarks(summary);
    registerEditBenchmarks(summary, *data);
}

// Undo, the check before a write, and the reload after another program's
// write, on the 100,000-line "LevelList.ini" (ModeCount game modes of
// EntriesPerMode levels) in the folder of LevelFileCount level files.

const QByteArray FirstMode = "Mode 01";

// The folder's "LevelList.ini" while a benchmark runs; removed after it.
class TLevelListInGameDir
{
public:
    TLevelListInGameDir()
        : m_dir(data->gameDir())
        , m_file(levelListPath(m_dir))
    {
        write(data->levelListBytes());
    }
    ~TLevelListInGameDir() { QFile::remove(QFile::decodeName(m_file)); }
    Q_DISABLE_COPY_MOVE(TLevelListInGameDir)

    QByteArray dir() const { return m_dir; }
    QByteArray file() const { return m_file; }
    void write(const QByteArray &bytes) const
    {
        QFile out(QFile::decodeName(m_file));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write LevelList.ini");
    }

private:
    QByteArray m_dir;
    QByteArray m_file;
};

// The window started in `dir`, showing the first game mode.
void startWindow(MainWindow &window, const QByteArray &dir)
{
    const TFormDriver form(window);
    showWindowIn(window, dir, *data);
    if (form.levelList->count() != TBenchData::EntriesPerMode)
        throw std::runtime_error("the window does not show the first game mode");
}

// Ctrl+Z and Ctrl+Shift+Z in turn after one Delete in the first game mode:
// each puts back the whole file and shows the game mode's rows again.
void undoOneChange(benchmark::State &state)
{
    guarded(state, [&] {
        const TLevelListInGameDir levelList;
        MainWindow window;
        const TFormDriver form(window);
        startWindow(window, levelList.dir());
        form.levelList->setFocus();
        form.levelList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(form.levelList, &del);
        TEditHistory *history = window.editHistory();
        if (history->count() != 1)
            throw std::runtime_error("the Delete made no step");
        QAction *undo = window.findChild<QAction *>(QStringLiteral("undo"));
        QAction *redo = window.findChild<QAction *>(QStringLiteral("redo"));
        bool undone = false;
        for (auto _ : state) {
            (undone ? redo : undo)->trigger();
            undone = !undone;
        }
        if (form.levelList->count() != TBenchData::EntriesPerMode - (undone ? 0 : 1))
            state.SkipWithError("undo and redo showed other rows");
        state.SetItemsProcessed(state.iterations());
    });
}

// A save of the same file: the first game mode rewritten.
void saveOneChange(benchmark::State &state)
{
    guarded(state, [&] {
        const TLevelListInGameDir levelList;
        auto doc = TIniDocument::open(levelList.file());
        const QByteArrayList rows = TBenchData::levelRows(TBenchData::EntriesPerMode);
        for (auto _ : state)
            vantorel::saveLevelList(*doc, FirstMode, rows);
        state.SetItemsProcessed(state.iterations());
    });
}

// A save of a 10,000-row game mode through the check against the disk
// (and the record of what it wrote), and without.
QByteArray checkedFile()
{
    const QByteArray file = data->root() + "/checked.ini";
    vantorel::saveLevelList(*TIniDocument::open(file), FirstMode, TBenchData::levelRows(10000));
    return file;
}

void checkedSave(benchmark::State &state)
{
    guarded(state, [&] {
        const QByteArrayList rows = TBenchData::levelRows(10000);
        TDiskBaseline baseline;
        auto doc = baseline.open(checkedFile());
        for (auto _ : state)
            baseline.write(*doc, [&] { vantorel::saveLevelList(*doc, FirstMode, rows); });
        state.SetItemsProcessed(state.iterations() * rows.size());
    });
}

void uncheckedSave(benchmark::State &state)
{
    guarded(state, [&] {
        const QByteArrayList rows = TBenchData::levelRows(10000);
        auto doc = TIniDocument::open(checkedFile());
        for (auto _ : state)
            vantorel::saveLevelList(*doc, FirstMode, rows);
        state.SetItemsProcessed(state.iterations() * rows.size());
    });
}

// Another program adds or removes a game mode; the window takes it in,
// keeping the game mode it shows.
void reloadAfterOutsideChange(benchmark::State &state)
{
    guarded(state, [&] {
        const TLevelListInGameDir levelList;
        MainWindow window;
        const TFormDriver form(window);
        startWindow(window, levelList.dir());
        const QByteArray plain = data->levelListBytes();
        const QByteArray extended = plain + "\r\n[Extra]\r\n001=" + TBenchData::levelFileName(1) + "\r\n";
        bool extra = false;
        for (auto _ : state) {
            state.PauseTiming();
            extra = !extra;
            levelList.write(extra ? extended : plain);
            state.ResumeTiming();
            window.editHistory()->takeInOutsideChange();
        }
        if (form.gameModeBox->count() != TBenchData::ModeCount + (extra ? 1 : 0))
            state.SkipWithError("the reload missed the other program's game mode");
        state.SetItemsProcessed(state.iterations());
    });
}

void openLevelList(benchmark::State &state)
{
    guarded(state, [&] {
        const TLevelListInGameDir levelList;
        for (auto _ : state)
            benchmark::DoNotOptimize(TIniDocument::open(levelList.file()));
        state.SetItemsProcessed(state.iterations());
    });
}

// An edit of a long list changes its scroll bar's range by a row, which
// moves the handle by less than a pixel. What the bar costs to follow one
// such change and draw what it must: ours, beside Qt's own bar.
template <typename Bar>
void scrollBarAfterEdit(benchmark::State &state)
{
    guarded(state, [&] {
        constexpr int Rows = 100000;
        Bar bar(Qt::Vertical);
        bar.resize(bar.sizeHint().width(), 600);
        bar.setRange(0, Rows);
        bar.setPageStep(30);
        bar.setValue(Rows / 2);
        bar.show();
        QApplication::processEvents();
        bool grown = false;
        for (auto _ : state) {
            bar.setMaximum(Rows + (grown ? 0 : 1));
            grown = !grown;
            QApplication::processEvents();
        }
        state.SetItemsProcessed(state.iterations());
    });
}

void registerHistoryBenchmarks(TSummaryReporter &summary)
{
    benchmain::addPair(summary, "ScrollBarAfterEdit/rows:100000", 0.5, scrollBarAfterEdit<TSteadyScrollBar>,
                       scrollBarAfterEdit<QScrollBar>);
    const std::string lines = "/lines:" + std::to_string(TBenchData::ModeCount * (TBenchData::EntriesPerMode + 2) - 1);
    benchmain::addPair(summary, "UndoOneChange" + lines, 2, undoOneChange, saveOneChange);
    benchmain::addPair(summary, "CheckedSave/entries:10000", 1.05, checkedSave, uncheckedSave);
    benchmain::addPair(summary, "ReloadAfterOutsideChange" + lines, 2, reloadAfterOutsideChange, openLevelList);
}

QtMessageHandler qtMessages = nullptr;

// The offscreen platform notes that it cannot follow a window's size hints
// each time a dialog of the figures comes up.
void withoutSizeHintNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")))
        qtMessages(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    qtMessages = qInstallMessageHandler(withoutSizeHintNotes);
    // The window is driven without a screen, in a heap set up as the
    // program's.
    vantorel::tuneHeapForLargeLists();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TBenchData benchData;
    data = &benchData;
    // The versions the windows keep go beside the data, never to the user's.
    qputenv("XDG_STATE_HOME", benchData.root() + "/state");
    return benchmain::run(argc, argv, benchData, registerBenchmarks);
}
