// Memory of the editor window: its peak resident memory once it has opened a
// game folder of 50,000 level files whose "LevelList.ini" has 100,000 lines,
// beside a bare Qt window's, against the bytes of the data it holds (the
// level files' names and titles, and "LevelList.ini"). Each window is
// measured in a process of its own, this program started again with
// --memory_case, so that neither inherits the other's heap or the memory
// of making the data.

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
#include <QProcess>
#include <QWidget>

#include <cstdio>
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
// The editor window may take this many times the data's bytes above a bare
// window.
constexpr double Goal = 5;

const char CaseFlag[] = "--memory_case=";
const char BareCase[] = "bare";
const char EditorCase[] = "editor";

const std::string BareName = "Memory/bare_window";
const std::string EditorName = "Memory/editor_window/files:" + std::to_string(LevelFileCount);

// What a measuring process reports, in bytes.
struct TFootprint
{
    double peak = 0;
    double heap = 0;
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
// keeps do not count. Large blocks (the lists' arrays, images) are mapped
// on their own, outside the arenas.
double heapInUse()
{
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
#else
    return 0;
#endif
}

int reportFootprint()
{
    std::printf("%.0f %.0f\n", peakResidentBytes(), heapInUse());
    return 0;
}

int measureBareWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    QApplication::processEvents();
    return reportFootprint();
}

// The editor window opened on `dir`, showing its first game mode.
int measureEditorWindow(int argc, char **argv, const QByteArray &dir, const QString &settings)
{
    QApplication app(argc, argv);
    MainWindow window;
    window.setSettingsPath(settings);
    window.show();
    QApplication::processEvents();
    window.openDirectory(dir);
    QApplication::processEvents();
    const TFormDriver form(window);
    if (form.gameModeBox->count() != TBenchData::ModeCount || form.gameModeBox->currentIndex() != 0) {
        std::fprintf(stderr, "the window does not show the first game mode\n");
        return 1;
    }
    return reportFootprint();
}

// argv: --memory_case=bare, or --memory_case=editor <game folder> <settings file>.
int runMeasuringProcess(int argc, char **argv)
{
    // The window is shown without a screen, in a heap set up as the
    // program's.
    vantorel::tuneHeapForLargeLists();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const char *which = argv[1] + std::strlen(CaseFlag);
    if (std::strcmp(which, BareCase) == 0)
        return measureBareWindow(argc, argv);
    if (std::strcmp(which, EditorCase) == 0 && argc >= 4)
        return measureEditorWindow(argc, argv, argv[2], QFile::decodeName(argv[3]));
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
    if (figures.size() != 2)
        throw std::runtime_error("the measuring process reported nothing");
    return {figures[0].toDouble(), figures[1].toDouble()};
}

void setCounters(benchmark::State &state, const TFootprint &footprint)
{
    state.counters["peak"] = footprint.peak;
    state.counters["heap"] = footprint.heap;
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

// The game folder with its "LevelList.ini"; made once, before measuring.
QByteArray gameDir()
{
    const QByteArray dir = data->gameDir(LevelFileCount);
    const QString path = QFile::decodeName(levelListPath(dir));
    if (!QFile::exists(path)) {
        QFile file(path);
        const QByteArray bytes = data->levelListBytes();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write LevelList.ini");
    }
    return dir;
}

// The bytes the window holds as data: the level files' names and titles,
// and "LevelList.ini".
double dataBytes(const QByteArray &dir)
{
    const TLevelFiles files = scanLevelFiles(dir);
    qsizetype bytes = data->levelListBytes().size();
    for (qsizetype i = 0; i < files.names.size(); ++i)
        bytes += files.names.at(i).size() + files.titles.at(i).size();
    return double(bytes);
}

void editorWindow(benchmark::State &state)
{
    guarded(state, [&] {
        const QByteArray dir = gameDir();
        const QString settings = QFile::decodeName(data->root()) + QStringLiteral("/vantorel.ini");
        TFootprint footprint;
        for (auto _ : state) {
            QFile::remove(settings);
            footprint = measureInChild({QString::fromLatin1(CaseFlag) + QLatin1String(EditorCase),
                                        QFile::decodeName(dir), settings});
        }
        setCounters(state, footprint);
        state.counters["data"] = dataBytes(dir);
    });
}

void registerBenchmarks(TSummaryReporter &summary)
{
    // One measuring process each: the peak is the process's, not a time.
    for (const auto &[name, body] : {std::pair{BareName, &bareWindow}, std::pair{EditorName, &editorWindow}}) {
        benchmark::RegisterBenchmark(name.c_str(), body)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    summary.addFootprint({EditorName, BareName, Goal});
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
