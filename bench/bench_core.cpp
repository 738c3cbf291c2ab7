// Speed of the core: opening and writing "LevelList.ini", saving and loading
// level lists, and scanning a folder of level files. Every figure has a
// floor beside it, named "<figure>/floor": a bare loop of system calls that
// moves the same bytes on the same machine in the same run. The table at the
// end gives each figure as a multiple of its floor.

#include "benchdata.h"
#include "benchmain.h"
#include "floors.h"
#include "summaryreporter.h"

#include "levels/levelfiles.h"
#include "storage/filesystem.h"
#include "storage/inidocument.h"
#include "levels/levellist.h"
#include "storage/versionstore.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <stdexcept>
#include <string>

using namespace vantorel;
using benchmain::addPair;
using benchmain::guarded;

namespace {

const QByteArray Mode = "Mode";

TBenchData *data = nullptr;

std::string str(const QByteArray &bytes)
{
    return bytes.toStdString();
}

QByteArray readAll(const QByteArray &path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file of its own for each size, so figure and floor write the same path.
QByteArray levelListIn(const QByteArray &folder)
{
    const QByteArray dir = data->root() + '/' + folder;
    QDir().mkpath(QFile::decodeName(dir));
    return levelListPath(dir);
}

int levelListLines()
{
    return TBenchData::ModeCount * (TBenchData::EntriesPerMode + 1) + TBenchData::ModeCount - 1;
}

// Open + Flush of the whole "LevelList.ini": parse, build, write, reparse.
void openFlush(benchmark::State &state)
{
    guarded(state, [&] {
        const QByteArray file = data->levelListFile();
        for (auto _ : state)
            TIniDocument::open(file)->flush();
        if (readAll(file) != data->levelListBytes())
            state.SkipWithError("Flush changed the bytes of the file");
        state.SetItemsProcessed(state.iterations() * levelListLines());
        state.SetBytesProcessed(state.iterations() * data->levelListBytes().size());
    });
}

void openFlushFloor(benchmark::State &state)
{
    guarded(state, [&] {
        const std::string file = str(data->levelListFile());
        std::vector<char> buffer;
        for (auto _ : state) {
            const size_t size = floors::readFile(file, buffer);
            floors::writeFileAtomically(file, buffer.data(), size);
        }
        state.SetItemsProcessed(state.iterations() * levelListLines());
        state.SetBytesProcessed(state.iterations() * data->levelListBytes().size());
    });
}

// saveLevelList of one game mode of `entries` rows: remove the section,
// set every entry, write the file.
void saveLevelList(benchmark::State &state, int entries)
{
    guarded(state, [&] {
        const QByteArray file = levelListIn("save-" + QByteArray::number(entries));
        const QByteArrayList rows = TBenchData::levelRows(entries);
        auto doc = TIniDocument::open(file);
        vantorel::saveLevelList(*doc, Mode, rows); // every timed save then replaces a full section
        for (auto _ : state)
            vantorel::saveLevelList(*doc, Mode, rows);
        state.SetItemsProcessed(state.iterations() * entries);
        state.SetBytesProcessed(state.iterations() * QFile(QFile::decodeName(file)).size());
    });
}

void saveLevelListFloor(benchmark::State &state, int entries)
{
    guarded(state, [&] {
        const QByteArray file = levelListIn("save-" + QByteArray::number(entries));
        vantorel::saveLevelList(*TIniDocument::open(file), Mode, TBenchData::levelRows(entries));
        const QByteArray bytes = readAll(file);
        for (auto _ : state)
            floors::writeFileAtomically(str(file), bytes.constData(), size_t(bytes.size()));
        state.SetItemsProcessed(state.iterations() * entries);
        state.SetBytesProcessed(state.iterations() * bytes.size());
    });
}

// A save that makes a new content each time (its first row names another
// level), with or without keeping it in a version store: the store then
// writes one copy of the file and its small index, and drops the oldest
// copy once it holds 200.
void saveNewContent(benchmark::State &state, int entries, bool keepVersions)
{
    guarded(state, [&] {
        const QByteArray file = levelListIn("versions-" + QByteArray::number(entries));
        QByteArrayList rows = TBenchData::levelRows(entries);
        auto doc = TIniDocument::open(file);
        vantorel::saveLevelList(*doc, Mode, rows);
        TVersionStore store(data->root() + "/state", file);
        store.load();
        qint64 save = 0;
        for (auto _ : state) {
            rows[0] = "new" + QByteArray::number(++save) + ".qlv <New>";
            vantorel::saveLevelList(*doc, Mode, rows);
            if (keepVersions)
                store.record(doc->lastFlushed(), save);
        }
        state.SetItemsProcessed(state.iterations() * entries);
        state.SetBytesProcessed(state.iterations() * doc->lastFlushed().size());
    });
}

// A document holding one game mode of `entries` levels of the game folder
// (the names wrap round its LevelFileCount files).
std::unique_ptr<TIniDocument> levelListOf(int entries)
{
    auto doc = TIniDocument::open(data->root() + "/unsaved.ini");
    for (int i = 1; i <= entries; ++i)
        doc->setValue(Mode, levelKey(i), TBenchData::levelFileName(i));
    return doc;
}

// loadLevelList of one game mode: a lookup and a title read for every
// entry. Its floor opens each file relative to the folder, reads its title
// and closes it.
void loadLevelList(benchmark::State &state, int entries)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir();
        const auto doc = levelListOf(entries);
        QByteArrayList rows;
        for (auto _ : state) {
            rows.clear();
            vantorel::loadLevelList(*doc, dir, Mode, rows);
        }
        if (rows.size() != entries)
            state.SkipWithError("LoadLevelList missed levels");
        state.SetItemsProcessed(state.iterations() * entries);
    });
}

void loadLevelListFloor(benchmark::State &state, int entries)
{
    guarded(state, [&] {
        std::vector<std::string> names;
        for (int i = 1; i <= entries; ++i)
            names.push_back(str(TBenchData::levelFileName(i)));
        const std::string dir = str(data->gameDir());
        for (auto _ : state)
            benchmark::DoNotOptimize(floors::readTitlesIn(dir, names));
        state.SetItemsProcessed(state.iterations() * entries);
    });
}

// scanLevelFiles: the names and titles of all level files of the folder.
void scanLevelFiles(benchmark::State &state)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir();
        TLevelFiles files;
        for (auto _ : state) {
            files = vantorel::scanLevelFiles(dir);
            benchmark::DoNotOptimize(files);
        }
        if (files.titles.size() != TBenchData::LevelFileCount)
            state.SkipWithError("ScanLevelFiles missed level files");
        state.SetItemsProcessed(state.iterations() * TBenchData::LevelFileCount);
    });
}

void scanLevelFilesFloor(benchmark::State &state)
{
    guarded(state, [&] {
        const std::string dir = str(data->gameDir());
        for (auto _ : state)
            benchmark::DoNotOptimize(floors::readTitlesOfDirectory(dir));
        state.SetItemsProcessed(state.iterations() * TBenchData::LevelFileCount);
    });
}

// ---- The first save in a folder of many files ----

constexpr int ManyFiles = 50000;

// A folder of ManyFiles empty level files, made once.
QByteArray crowdedFolder()
{
    const QByteArray dir = data->root() + "/crowded";
    if (QDir().mkdir(QFile::decodeName(dir))) {
        for (int i = 1; i <= ManyFiles; ++i) {
            QFile file(QFile::decodeName(dir + '/' + TBenchData::levelFileName(i)));
            if (!file.open(QIODevice::WriteOnly))
                throw std::runtime_error("cannot make the crowded folder");
        }
    }
    return dir;
}

// A level list of one game mode of 2,000 levels, as a click saves it.
QByteArray oneGameMode()
{
    QByteArray bytes = "[" + Mode + "]\r\n";
    for (int i = 1; i <= 2000; ++i)
        bytes += levelKey(i) + '=' + TBenchData::levelFileName(i) + "\r\n";
    return bytes;
}

// The first save of a session in a folder of ManyFiles files: each round
// the folder takes a name it never had, so that the save is the first in
// it. The floor is a bare atomic write of the same bytes there.
void firstSave(benchmark::State &state)
{
    guarded(state, [&] {
        QByteArray dir = crowdedFolder();
        const QByteArray bytes = oneGameMode();
        static int renames = 0;
        for (auto _ : state) {
            state.PauseTiming();
            const QByteArray renamed = data->root() + "/crowded-" + QByteArray::number(++renames);
            if (!QDir().rename(QFile::decodeName(dir), QFile::decodeName(renamed)))
                throw std::runtime_error("cannot rename the crowded folder");
            dir = renamed;
            state.ResumeTiming();
            fs::writeFileAtomically(dir + "/LevelList.ini", bytes);
        }
        QDir().rename(QFile::decodeName(dir), QFile::decodeName(data->root() + "/crowded"));
        state.SetBytesProcessed(state.iterations() * bytes.size());
    });
}

void firstSaveFloor(benchmark::State &state)
{
    guarded(state, [&] {
        const std::string file = str(crowdedFolder() + "/LevelList.ini");
        const QByteArray bytes = oneGameMode();
        for (auto _ : state)
            floors::writeFileAtomically(file, bytes.constData(), size_t(bytes.size()));
        state.SetBytesProcessed(state.iterations() * bytes.size());
    });
}

std::string sized(const char *figure, int entries)
{
    return std::string(figure) + "/entries:" + std::to_string(entries);
}

void registerBenchmarks(TSummaryReporter &summary)
{
    addPair(summary, "OpenFlush/lines:" + std::to_string(levelListLines()), 4, openFlush,
            openFlushFloor);

    const int sizes[] = {1000, 10000, 100000};
    for (const int n : sizes) {
        addPair(summary, sized("SaveLevelList", n), n == 10000 ? 4 : 0,
                [n](benchmark::State &state) { saveLevelList(state, n); },
                [n](benchmark::State &state) { saveLevelListFloor(state, n); });
    }
    for (const int n : sizes) {
        addPair(summary, sized("SaveWithVersions", n), n == 10000 ? 2 : 0,
                [n](benchmark::State &state) { saveNewContent(state, n, true); },
                [n](benchmark::State &state) { saveNewContent(state, n, false); });
    }
    for (const int n : sizes) {
        addPair(summary, sized("LoadLevelList", n), n == 10000 ? 1.5 : 0,
                [n](benchmark::State &state) { loadLevelList(state, n); },
                [n](benchmark::State &state) { loadLevelListFloor(state, n); });
    }
    addPair(summary, "ScanLevelFiles/files:" + std::to_string(TBenchData::LevelFileCount), 1.5,
            scanLevelFiles, scanLevelFilesFloor);
    // The save also carries the old file's owner, mode and attributes over.
    addPair(summary, "FirstSave/files:" + std::to_string(ManyFiles), 2, firstSave, firstSaveFloor);

    // Linear means ten times the entries take about ten times as long.
    for (const char *figure : {"SaveLevelList", "LoadLevelList"}) {
        for (const int n : {1000, 10000}) {
            summary.addStep({std::string(figure) + " " + std::to_string(n) + " -> "
                                 + std::to_string(n * 10),
                             sized(figure, n), sized(figure, n * 10), 10, 15});
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    TBenchData benchData;
    data = &benchData;
    return benchmain::run(argc, argv, benchData, registerBenchmarks);
}
