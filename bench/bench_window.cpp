// Speed of the file browser: every keystroke in the filter rebuilds the
// browser from the disk (list the folder, read every title, make the rows,
// sort them, fill the list box). Each figure has the core's ScanLevelFiles
// of the same folder beside it as its floor, measured in the same run, so
// the table at the end tells what the window adds to the disk work.

#include "benchdata.h"
#include "benchedits.h"
#include "benchmain.h"

#include "levelfiles/levelfiles.h"
#include "window/main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>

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
        TFVantorel window;
        window.setSettingsPath(settings);
        window.show();
        QApplication::processEvents();
        bool typed = false;
        for (auto _ : state) {
            if (typed)
                typeKey(window.EFilter, Qt::Key_Backspace, QString());
            else
                typeKey(window.EFilter, Qt::Key_L, QStringLiteral("l"));
            typed = !typed;
            QApplication::processEvents();
        }
        if (window.LBFileBrowser->count() != files)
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
            found = ScanLevelFiles(dir);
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
    registerEditBenchmarks(summary, *data);
}

} // namespace

int main(int argc, char **argv)
{
    // The window is driven without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TBenchData benchData;
    data = &benchData;
    return benchmain::run(argc, argv, benchData, registerBenchmarks);
}
