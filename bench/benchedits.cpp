// Speed of the level list's edits in the real window, driven offscreen by
// the events a user makes (keys, clicks) or, for the drop that offscreen
// drags never make, by the signals the list box sends on a drop. Every
// figure has beside it the core work the edit cannot do without, measured
// in the same run: the saveLevelList of the rows it leaves, and the title
// reads where it makes rows from level files.

#include "benchedits.h"

#include "benchdata.h"
#include "benchmain.h"
#include "formdriver.h"

#include "levels/levelfiles.h"
#include "storage/inidocument.h"
#include "levels/levellist.h"
#include "levels/listrows.h"
#include "window/form/mainwindow.h"
#include "window/rows/rowlistmodel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStringListModel>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace vantorel;
using benchmain::guarded;

namespace {

TBenchData *data = nullptr;

const int Sizes[] = {1000, 10000, 100000};
const QByteArray ModeA = "A";
const QByteArray ModeB = "B";

// "LevelList.ini" in `dir`, written by the core and removed again, so that
// no other benchmark's window loads it.
class TLevelListFile
{
public:
    TLevelListFile(const QByteArray &dir, const QByteArrayList &modes, const QByteArrayList &rows)
        : m_path(levelListPath(dir))
    {
        auto doc = TIniDocument::open(m_path);
        for (const QByteArray &mode : modes) {
            if (rows.isEmpty())
                createGameMode(*doc, mode);
            else
                saveLevelList(*doc, mode, rows);
        }
        doc->close();
    }
    ~TLevelListFile() { QFile::remove(QFile::decodeName(m_path)); }

private:
    QByteArray m_path;
};

// The floors' own file, in the game folder beside "LevelList.ini", and
// removed again: a save costs there what the window's save does (the new
// file's link and the rename are dearer in a folder of many level files
// than in an empty one).
class TFloorFile
{
public:
    explicit TFloorFile(const QByteArray &dir)
        : m_path(dir + "/floor.ini")
    {
    }
    ~TFloorFile() { QFile::remove(QFile::decodeName(m_path)); }
    const QByteArray &path() const { return m_path; }

private:
    QByteArray m_path;
};

// The window as the program starts it in `dir`: the folder's level files in
// the browser and the first game mode's level list.
class TEditWindow
{
public:
    explicit TEditWindow(const QByteArray &dir) { showWindowIn(window, dir, *data); }

    MainWindow window;
    const TFormDriver form{window};
};

void pressKey(QWidget *widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

void mouse(QWidget *widget, QEvent::Type type, const QPoint &pos)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void click(QWidget *widget)
{
    const QPoint centre = widget->rect().center();
    mouse(widget, QEvent::MouseButtonPress, centre);
    mouse(widget, QEvent::MouseButtonRelease, centre);
}

QPoint rowCentre(const vantorel::TDragListBox *list, int row)
{
    return list->rowRect(row).center();
}

// ---- Delete ----

// Which rows a Delete removes: a selection, with the focus on its first row.
struct TDeleteCase
{
    const char *name;
    std::function<bool(int row, int rows)> selected;
};

const TDeleteCase DeleteCases[] = {
    {"DeleteEveryOther", [](int row, int) { return row % 2 == 1; }},
    {"DeleteHalfBlock", [](int row, int rows) { return row >= rows / 4 && row < rows / 4 + rows / 2; }},
    {"DeleteOne", [](int row, int rows) { return row == rows / 2; }},
};

void deleteRows(benchmark::State &state, const TDeleteCase &edit, int rows)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir();
        const QByteArrayList entries = TBenchData::levelRows(rows);
        TLevelListFile file(dir, {ModeA}, entries);
        TEditWindow started(dir);
        vantorel::TDragListBox *list = started.form.levelList;
        const std::vector<TRow> full = levelEntryRows(entries);
        std::vector<int> picked;
        for (int row = 0; row < rows; ++row) {
            if (edit.selected(row, rows))
                picked.push_back(row);
        }
        const int focus = picked.front();
        const int kept = rows - int(picked.size());
        for (auto _ : state) {
            state.PauseTiming();
            list->rows()->setRows(full);
            {
                // Gone before the Delete, which deals only with the view's
                // own selection.
                // A run of rows is one range, as a Shift+click makes it.
                QItemSelection selection;
                for (size_t i = 0; i < picked.size(); ++i) {
                    const int first = picked[i];
                    while (i + 1 < picked.size() && picked[i + 1] == picked[i] + 1)
                        ++i;
                    selection.select(list->model()->index(first, 0), list->model()->index(picked[i], 0));
                }
                list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
            }
            list->selectionModel()->setCurrentIndex(list->model()->index(focus, 0),
                                                    QItemSelectionModel::NoUpdate);
            QApplication::processEvents();
            state.ResumeTiming();
            pressKey(list, Qt::Key_Delete);
            QApplication::processEvents();
        }
        if (list->count() != kept)
            state.SkipWithError("Delete removed other rows");
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

void deleteRowsFloor(benchmark::State &state, const TDeleteCase &edit, int rows)
{
    guarded(state, [&] {
        const QByteArrayList entries = TBenchData::levelRows(rows);
        QByteArrayList kept;
        for (int row = 0; row < rows; ++row) {
            if (!edit.selected(row, rows))
                kept.append(entries.at(row));
        }
        const TFloorFile floor(data->gameDir());
        auto doc = TIniDocument::open(floor.path());
        for (auto _ : state)
            saveLevelList(*doc, ModeA, kept);
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

// ---- What Qt alone pays to drop a selection of many ranges ----

// How a view can be rid of a selection of every other row.
enum class TSelectionDrop {
    Reset, // QItemSelectionModel::reset(), as the list box's Delete does
    Delete, // the selection model deleted whole
    ModelReset, // a model reset, which invalidates persistent indexes in bulk
};

// Not a figure of ours: the least a Delete of every other row pays inside
// Qt before any work of its own, beside DeleteEveryOther and its floor.
void qtSelectionDrop(benchmark::State &state, TSelectionDrop route, int rows)
{
    QStringList texts;
    for (int row = 0; row < rows; ++row)
        texts.append(QString::number(row));
    QStringListModel model(texts);
    for (auto _ : state) {
        state.PauseTiming();
        auto *selection = new QItemSelectionModel(&model);
        {
            QItemSelection everyOther;
            for (int row = 1; row < rows; row += 2)
                everyOther.select(model.index(row), model.index(row));
            selection->select(everyOther, QItemSelectionModel::ClearAndSelect);
        }
        if (route == TSelectionDrop::ModelReset)
            QObject::disconnect(&model, nullptr, selection, nullptr);
        state.ResumeTiming();
        switch (route) {
        case TSelectionDrop::Reset:
            selection->reset();
            break;
        case TSelectionDrop::ModelReset:
            model.setStringList(texts);
            break;
        case TSelectionDrop::Delete:
            break;
        }
        delete selection;
    }
    state.SetItemsProcessed(state.iterations() * rows / 2);
}

// ---- One drag within the list ----

// The top row dragged onto the sixth: the press a drag starts with, then
// the drop and the end of the drag as the list box reports them.
void dragWithin(benchmark::State &state, int rows)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir();
        TLevelListFile file(dir, {ModeA}, TBenchData::levelRows(rows));
        TEditWindow started(dir);
        vantorel::TDragListBox *list = started.form.levelList;
        const QPoint from = rowCentre(list, 0);
        const QPoint onto = rowCentre(list, 5);
        for (auto _ : state) {
            mouse(list->viewport(), QEvent::MouseButtonPress, from);
            emit list->dragDrop(list, onto);
            emit list->endDrag(list);
            QApplication::processEvents();
        }
        mouse(list->viewport(), QEvent::MouseButtonRelease, from);
        if (list->count() != rows)
            state.SkipWithError("the drag changed the number of rows");
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

// ---- Switching the game mode ----

// Down and Up in the game-mode box, alternately: each loads a level list.
void switchMode(benchmark::State &state, int rows)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir();
        TLevelListFile file(dir, {ModeA, ModeB}, TBenchData::levelRows(rows));
        TEditWindow started(dir);
        bool down = true;
        for (auto _ : state) {
            pressKey(started.form.gameModeBox, down ? Qt::Key_Down : Qt::Key_Up);
            down = !down;
            QApplication::processEvents();
        }
        if (started.form.levelList->count() != rows)
            state.SkipWithError("the switch missed levels");
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

void switchModeFloor(benchmark::State &state, int rows)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir();
        TLevelListFile file(dir, {ModeA, ModeB}, TBenchData::levelRows(rows));
        auto doc = TIniDocument::open(levelListPath(dir));
        QByteArrayList loaded;
        for (auto _ : state) {
            loaded.clear();
            loadLevelList(*doc, dir, ModeB, loaded);
        }
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

// ---- ">>" and ">" ----

// ">>" clicked, or ">" with every other browser row selected, with an empty
// level list and a browser of `files` level files.
void addFromBrowser(benchmark::State &state, int files, bool everyOther)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir(files);
        TLevelListFile file(dir, {ModeA}, {});
        TEditWindow started(dir);
        vantorel::TDragListBox *list = started.form.levelList;
        vantorel::TDragListBox *browser = started.form.fileBrowser;
        if (everyOther) {
            QItemSelection selection;
            for (int row = 0; row < files; row += 2)
                selection.select(browser->model()->index(row, 0), browser->model()->index(row, 0));
            browser->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        }
        for (auto _ : state) {
            state.PauseTiming();
            list->clear();
            QApplication::processEvents();
            state.ResumeTiming();
            click(everyOther ? started.form.addSelectedButton : started.form.addAllButton);
            QApplication::processEvents();
        }
        if (list->count() != (everyOther ? (files + 1) / 2 : files))
            state.SkipWithError("levels were missed");
        state.SetItemsProcessed(state.iterations() * files);
    });
}

void addFromBrowserFloor(benchmark::State &state, int files, bool everyOther)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir(files);
        TLevelFiles found = scanLevelFiles(dir);
        QByteArrayList rows;
        for (qsizetype i = 0; i < found.names.size(); ++i)
            rows.append(found.names.at(i).toByteArray() + " <" + found.titles.at(i).toByteArray() + '>');
        // The browser's order; ">" takes every other row of it.
        std::sort(rows.begin(), rows.end());
        QByteArrayList browser;
        for (qsizetype i = 0; i < rows.size(); i += everyOther ? 2 : 1)
            browser.append(rows.at(i));
        const TFloorFile floor(dir);
        auto doc = TIniDocument::open(floor.path());
        QByteArrayList entries;
        for (auto _ : state) {
            entries.clear();
            for (const QByteArray &row : std::as_const(browser))
                entries.append(makeLevelEntry(dir, row, false));
            saveLevelList(*doc, ModeA, entries);
        }
        state.SetItemsProcessed(state.iterations() * files);
    });
}

// ---- The list commands: find, sort ----

// One keystroke in the find field that no row matches, so the search reads
// every row: the most a keystroke costs. Its floor is the save an edit of
// the same rows writes, the yardstick of every other edit here.
void findKeystroke(benchmark::State &state, int rows)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir();
        TLevelListFile file(dir, {ModeA}, TBenchData::levelRows(rows));
        TEditWindow started(dir);
        auto *field = started.window.findChild<QLineEdit *>(QStringLiteral("findEdit"));
        if (!field || started.form.levelList->count() != rows)
            throw std::runtime_error("no find field, or the rows did not load");
        field->setText(QStringLiteral("zzzz"));
        for (auto _ : state) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
            QApplication::sendEvent(field, &press);
            QApplication::processEvents();
            state.PauseTiming();
            field->setText(QStringLiteral("zzzz"));
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

void saveRowsFloor(benchmark::State &state, int rows)
{
    guarded(state, [&] {
        const QByteArrayList entries = TBenchData::levelRows(rows);
        const TFloorFile floor(data->gameDir());
        auto doc = TIniDocument::open(floor.path());
        for (auto _ : state)
            saveLevelList(*doc, ModeA, entries);
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

// "Sort > By title" from the level list's menu, alternating with "By
// title, descending" so that each sort moves every row and saves; beside
// the save of the same rows.
void sortByTitle(benchmark::State &state, int rows)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir();
        TLevelListFile file(dir, {ModeA}, TBenchData::levelRows(rows));
        TEditWindow started(dir);
        auto *ascending = started.window.findChild<QAction *>(QStringLiteral("sortByTitle"));
        auto *descending = started.window.findChild<QAction *>(QStringLiteral("sortByTitleDescending"));
        if (!ascending || !descending || started.form.levelList->count() != rows)
            throw std::runtime_error("no sort entries, or the rows did not load");
        bool up = true;
        for (auto _ : state) {
            (up ? ascending : descending)->trigger();
            up = !up;
            QApplication::processEvents();
        }
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

std::string sized(const std::string &name, int rows)
{
    return name + "/rows:" + std::to_string(rows);
}

void addFigure(TSummaryReporter &summary, const std::string &name,
               const std::function<void(benchmark::State &, int)> &figure,
               const std::function<void(benchmark::State &, int)> &floor)
{
    for (const int n : Sizes) {
        benchmain::addPair(summary, sized(name, n), n >= 10000 ? 1.5 : 0,
                           [=](benchmark::State &state) { figure(state, n); },
                           [=](benchmark::State &state) { floor(state, n); });
    }
    // Linear: ten times the rows take at most half as much again.
    summary.addStep({name + " 1000 -> 10000", sized(name, 1000), sized(name, 10000), 10, 15});
    summary.addStep({name + " 10000 -> 100000", sized(name, 10000), sized(name, 100000), 10, 15});
}

} // namespace

void showWindowIn(MainWindow &window, const QByteArray &dir, const TBenchData &data)
{
    QDir::setCurrent(QFile::decodeName(dir));
    const QString settings = QFile::decodeName(data.root()) + QStringLiteral("/vantorel.ini");
    QFile::remove(settings);
    window.setSettingsPath(settings);
    window.show();
    QApplication::processEvents();
}

void registerEditBenchmarks(TSummaryReporter &summary, TBenchData &benchData)
{
    data = &benchData;
    for (const TDeleteCase &edit : DeleteCases) {
        addFigure(summary, edit.name,
                  [&edit](benchmark::State &state, int n) { deleteRows(state, edit, n); },
                  [&edit](benchmark::State &state, int n) { deleteRowsFloor(state, edit, n); });
    }
    const std::pair<const char *, TSelectionDrop> drops[] = {
        {"reset", TSelectionDrop::Reset},
        {"delete", TSelectionDrop::Delete},
        {"modelReset", TSelectionDrop::ModelReset},
    };
    for (const int n : {10000, 100000}) {
        for (const auto &[route, drop] : drops) {
            benchmain::add(sized("QtSelectionDrop", n) + "/" + route,
                           [n, drop](benchmark::State &state) { qtSelectionDrop(state, drop, n); });
        }
    }
    // The move writes the list once, at the end of the drag.
    addFigure(summary, "DragWithin", dragWithin, saveRowsFloor);
    addFigure(summary, "SwitchGameMode", switchMode, switchModeFloor);
    addFigure(summary, "AddAll",
              [](benchmark::State &state, int n) { addFromBrowser(state, n, false); },
              [](benchmark::State &state, int n) { addFromBrowserFloor(state, n, false); });
    addFigure(summary, "FindKeystroke", findKeystroke, saveRowsFloor);
    addFigure(summary, "SortByTitle", sortByTitle, saveRowsFloor);
    addFigure(summary, "AddEveryOther",
              [](benchmark::State &state, int n) { addFromBrowser(state, n, true); },
              [](benchmark::State &state, int n) { addFromBrowserFloor(state, n, true); });
}
