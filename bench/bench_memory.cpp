// Memory of the editor window: its peak resident memory once it has opened a
// game folder of 50,000 level files, beside a bare Qt window's, against the
// bytes of the data it holds (the level files' names and titles, and
// "LevelList.ini"). The folder's "LevelList.ini" has 50 game modes of 2,000
// entries, or one game mode of 100,000, or two of 100,000 between which the
// window switches 20 times. Each window is measured in a process of its
// own, this program started again with --memory_case, so that none
// inherits another's heap or the memory of making the data.

#include "benchdata.h"
#include "benchmain.h"
#include "formdriver.h"

#include "levels/levelfiles.h"
#include "levels/levellist.h"
#include "app/heaptuning.h"
#include "window/form/mainwindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace vantorel;
using benchmain::guarded;

namespace {

constexpr int LevelFileCount = 50000;
constexpr int LongModeRows = 100000;
constexpr int Switches = 20;
// The editor window may take this many times the data's bytes above a bare
// window.
constexpr double Goal = 5;
// After the switches, the window may take this many times what it took
// above a bare window with one long game mode shown.
constexpr double SwitchesGoal = 1.5;

const char CaseFlag[] = "--memory_case=";
const char BareCase[] = "bare";
const char EditorCase[] = "editor";

const std::string BareName = "Memory/bare_window";
const std::string EditorName = "Memory/editor_window/files:" + std::to_string(LevelFileCount);
const std::string LongName = EditorName + "/rows:" + std::to_string(LongModeRows);
const std::string SwitchesName = LongName + "/switches:" + std::to_string(Switches);

// What a measuring process reports, in bytes.
struct TFootprint
{
    double peak = 0;
    double heap = 0;
    double held = 0;
};

// The measuring process: the window set up, then its figures on stdout.

// The high-water mark of the resident memory. VmHWM belongs to the address
// space, which exec makes anew; getrusage's ru_maxrss would keep the size
// of the process that started us.
double peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    }
    return 0;
}

// Heap in use, steadier than the resident size: freed blocks that malloc
// keeps do not count; and the heap held, which counts them. Large blocks
// (the lists' arrays, images) may be mapped on their own, outside the
// arenas.
int reportFootprint()
{
    double inUse = 0;
    double held = 0;
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    inUse = double(info.uordblks + info.hblkhd);
    held = double(info.arena + info.hblkhd);
#endif
    std::printf("%.0f %.0f %.0f\n", peakResidentBytes(), inUse, held);
    return 0;
}

void pressKey(QWidget *widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

int measureBareWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    QApplication::processEvents();
    return reportFootprint();
}

// The editor window opened on `dir`, showing its first game mode of `modes`;
// then Down and Up in the game-mode box, `switches` times in all, as a user
// switches between the first two game modes, back to the first.
int measureEditorWindow(int argc, char **argv, const QByteArray &dir, const QString &settings, int modes,
                        int switches)
{
    QApplication app(argc, argv);
    MainWindow window;
    window.setSettingsPath(settings);
    window.show();
    QApplication::processEvents();
    window.openDirectory(dir);
    QApplication::processEvents();
    const TFormDriver form(window);
    const int rows = form.levelList->count();
    for (int i = 0; i < switches; ++i) {
        pressKey(form.gameModeBox, i % 2 == 0 ? Qt::Key_Down : Qt::Key_Up);
        QApplication::processEvents();
    }
    if (form.gameModeBox->count() != modes || form.gameModeBox->currentIndex() != 0
        || form.levelList->count() != rows || rows == 0) {
        std::fprintf(stderr, "the window does not show the first game mode\n");
        return 1;
    }
    return reportFootprint();
}

// argv: --memory_case=bare, or --memory_case=editor <game folder> <settings
// file> <game modes> <switches>.
int runMeasuringProcess(int argc, char **argv)
{
    // The window is shown without a screen, in a heap set up as the
    // program's.
    vantorel::tuneHeapForLargeLists();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const char *which = argv[1] + std::strlen(CaseFlag);
    if (std::strcmp(which, BareCase) == 0)
        return measureBareWindow(argc, argv);
    if (std::strcmp(which, EditorCase) == 0 && argc >= 6)
        return measureEditorWindow(argc, argv, argv[2], QFile::decodeName(argv[3]), std::atoi(argv[4]),
                                   std::atoi(argv[5]));
    std::fprintf(stderr, "unknown memory case\n");
    return 2;
}

// The benchmarks, in the starting process.

TBenchData *data = nullptr;

// This program started again to measure `arguments`, in the data's folder,
// which holds no level files.
TFootprint measureInChild(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setWorkingDirectory(QFile::decodeName(data->root()));
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0) {
        throw std::runtime_error("the measuring process failed");
    }
    const QList<QByteArray> figures = child.readAllStandardOutput().simplified().split(' ');
    if (figures.size() != 3)
        throw std::runtime_error("the measuring process reported nothing");
    return {figures[0].toDouble(), figures[1].toDouble(), figures[2].toDouble()};
}

void setCounters(benchmark::State &state, const TFootprint &footprint)
{
    state.counters["peak"] = footprint.peak;
    state.counters["heap"] = footprint.heap;
    state.counters["held"] = footprint.held;
}

void bareWindow(benchmark::State &state)
{
    guarded(state, [&] {
        TFootprint footprint;
        for (auto _ : state)
            footprint = measureInChild({QString::fromLatin1(CaseFlag) + QLatin1String(BareCase)});
        setCounters(state, footprint);
    });
}

// "LevelList.ini" of `modes` game modes of LongModeRows entries, written as
// the core writes it. The entries name the folder's files in turn, twice
// over; each game mode starts half the folder after the one before.
QByteArray longLevelListBytes(int modes)
{
    QByteArray out;
    for (int mode = 1; mode <= modes; ++mode) {
        if (mode > 1)
            out += "\r\n";
        out += "[Mode " + QByteArray::number(mode).rightJustified(2, '0') + "]\r\n";
        const int first = (mode - 1) * LevelFileCount / 2;
        for (int i = 1; i <= LongModeRows; ++i) {
            out += levelKey(i) + '=' + TBenchData::gameFileName((first + i - 1) % LevelFileCount + 1)
                 + "\r\n";
        }
    }
    return out;
}

// A window's case: what its folder's "LevelList.ini" holds, and how often
// the window switches game modes.
struct TEditorCase
{
    std::string name;
    int modes = 0;
    QByteArray (*levelList)() = nullptr;
    int switches = 0;
};

const TEditorCase EditorCases[] = {
    {EditorName, TBenchData::ModeCount, [] { return data->levelListBytes(); }, 0},
    {LongName, 1, [] { return longLevelListBytes(1); }, 0},
    {SwitchesName, 2, [] { return longLevelListBytes(2); }, Switches},
};

// The game folder with the case's "LevelList.ini", written before measuring.
QByteArray gameDir(const QByteArray &levelList)
{
    const QByteArray dir = data->gameDir(LevelFileCount);
    QFile file(QFile::decodeName(levelListPath(dir)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(levelList) != levelList.size())
        throw std::runtime_error("cannot write LevelList.ini");
    return dir;
}

// The bytes the window holds as data: the level files' names and titles,
// and "LevelList.ini".
double dataBytes(const QByteArray &dir, const QByteArray &levelList)
{
    const TLevelFiles files = scanLevelFiles(dir);
    qsizetype bytes = levelList.size();
    for (qsizetype i = 0; i < files.names.size(); ++i)
        bytes += files.names.at(i).size() + files.titles.at(i).size();
    return double(bytes);
}

void editorWindow(benchmark::State &state, const TEditorCase &windowCase)
{
    guarded(state, [&] {
        const QByteArray levelList = windowCase.levelList();
        const QByteArray dir = gameDir(levelList);
        const QString settings = QFile::decodeName(data->root()) + QStringLiteral("/vantorel.ini");
        TFootprint footprint;
        for (auto _ : state) {
            QFile::remove(settings);
            footprint = measureInChild({QString::fromLatin1(CaseFlag) + QLatin1String(EditorCase),
                                        QFile::decodeName(dir), settings, QString::number(windowCase.modes),
                                        QString::number(windowCase.switches)});
        }
        setCounters(state, footprint);
        state.counters["data"] = dataBytes(dir, levelList);
    });
}

void registerBenchmarks(TSummaryReporter &summary)
{
    // One measuring process each: the peak is the process's, not a time.
    const auto add = [](const std::string &name, const benchmain::Body &body) {
        benchmark::RegisterBenchmark(name.c_str(), body)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    };
    add(BareName, bareWindow);
    for (const TEditorCase &windowCase : EditorCases)
        add(windowCase.name, [&windowCase](benchmark::State &state) { editorWindow(state, windowCase); });
    summary.addFootprint({EditorName, BareName, Goal, {}});
    summary.addFootprint({LongName, BareName, Goal, {}});
    summary.addFootprint({SwitchesName, BareName, SwitchesGoal, LongName});
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strncmp(argv[1], CaseFlag, std::strlen(CaseFlag)) == 0)
        return runMeasuringProcess(argc, argv);
    QCoreApplication app(argc, argv);
    TBenchData benchData;
    data = &benchData;
    // The versions the windows keep go beside the data, never to the user's.
    qputenv("XDG_STATE_HOME", benchData.root() + "/state");
    return benchmain::run(argc, argv, benchData, registerBenchmarks);
}
