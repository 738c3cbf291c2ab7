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

#include "levels/levelclipboard.h"
#include "levels/levelfiles.h"
#include "storage/filesystem.h"
#include "storage/inidocument.h"
#include "levels/levellist.h"
#include "levels/listrows.h"
#include "window/form/levellistclipboard.h"
#include "window/form/mainwindow.h"
#include "window/rows/rowlistmodel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringListModel>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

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

    // Keyboard shortcuts reach only the active window's focused widget.
    void focusLevelList()
    {
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            throw std::runtime_error("the window did not become active");
        form.levelList->setFocus();
        QApplication::processEvents();
    }

    // The menus' entries follow the list when a key reaches it or a menu
    // opens, as before a user's choice; a modifier key alone does nothing else.
    void refreshActions()
    {
        focusLevelList();
        QTest::keyClick(form.levelList, Qt::Key_Shift);
    }

    QAction *action(const char *name) const
    {
        auto *found = window.findChild<QAction *>(QLatin1String(name));
        if (!found)
            throw std::runtime_error(std::string("no action ") + name);
        return found;
    }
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

// A key with modifiers as the keyboard sends it: a shortcut first.
void typeShortcut(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget, key, modifiers);
}

// Runs `open`, which brings up a modal dialog, and `answer` on that dialog,
// which must close it. Called with the timing stopped, which `answer`
// starts again at the user's last click: the figure is what the command
// does once asked, not the dialog's own showing. `open` handles no events
// before the dialog's.
void throughDialog(benchmark::State &state, const std::function<void()> &open,
                   const std::function<void(QWidget *dialog)> &answer)
{
    QObject context;
    bool answered = false;
    QTimer::singleShot(0, &context, [&] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            answered = true;
            answer(dialog);
        }
    });
    open();
    if (!answered) {
        state.ResumeTiming();
        throw std::runtime_error("no dialog came up");
    }
}

// Types `name` into the text input dialog and clicks OK.
std::function<void(QWidget *)> enterName(benchmark::State &state, const QString &name)
{
    return [&state, name](QWidget *dialog) {
        auto *input = qobject_cast<QInputDialog *>(dialog);
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        if (!input || !buttons) {
            dialog->close();
            state.ResumeTiming();
            return;
        }
        input->setTextValue(name);
        state.ResumeTiming();
        click(buttons->button(QDialogButtonBox::Ok));
    };
}

QPoint rowCentre(const vantorel::TDragListBox *list, int row)
{
    return list->rowRect(row).center();
}

// Each time: `prepare` and the events it leaves, untimed; then `act` and
// the events it leaves (layout, drawing), timed.
void timeAfter(benchmark::State &state, const std::function<void()> &prepare, const std::function<void()> &act)
{
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        QApplication::processEvents();
        state.ResumeTiming();
        act();
        QApplication::processEvents();
    }
}

// The floor of an edit that leaves `rows`: their save as the first game
// mode of the floor's file, each time.
void saveEachTime(benchmark::State &state, const QByteArrayList &rows, int items)
{
    const TFloorFile floor(data->gameDir());
    auto doc = TIniDocument::open(floor.path());
    for (auto _ : state)
        saveLevelList(*doc, ModeA, rows);
    state.SetItemsProcessed(state.iterations() * items);
}

// ---- Delete ----

// Which rows a Delete (or Ctrl+X, which also puts their names on the
// clipboard) removes: a selection, with the focus on its first row.
struct TDeleteCase
{
    const char *name;
    std::function<bool(int row, int rows)> selected;
    void (*press)(QWidget *list);
};

void pressDelete(QWidget *list)
{
    pressKey(list, Qt::Key_Delete);
}

void pressCut(QWidget *list)
{
    typeShortcut(list, Qt::Key_X, Qt::ControlModifier);
}

bool halfBlock(int row, int rows)
{
    return row >= rows / 4 && row < rows / 4 + rows / 2;
}

const TDeleteCase DeleteCases[] = {
    {"DeleteEveryOther", [](int row, int) { return row % 2 == 1; }, pressDelete},
    {"DeleteHalfBlock", halfBlock, pressDelete},
    {"DeleteOne", [](int row, int rows) { return row == rows / 2; }, pressDelete},
    {"CutHalfBlock", halfBlock, pressCut},
};

void deleteRows(benchmark::State &state, const TDeleteCase &edit, int rows)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir();
        const QByteArrayList entries = TBenchData::levelRows(rows);
        TLevelListFile file(dir, {ModeA}, entries);
        TEditWindow started(dir);
        started.focusLevelList();
        vantorel::TDragListBox *list = started.form.levelList;
        const std::vector<TRow> full = levelEntryRows(entries);
        std::vector<int> picked;
        for (int row = 0; row < rows; ++row) {
            if (edit.selected(row, rows))
                picked.push_back(row);
        }
        const int focus = picked.front();
        const int kept = rows - int(picked.size());
        const auto select = [&] {
            list->rows()->setRows(full);
            // Gone before the Delete, which deals only with the view's own
            // selection. A run of rows is one range, as a Shift+click makes it.
            QItemSelection selection;
            for (size_t i = 0; i < picked.size(); ++i) {
                const int first = picked[i];
                while (i + 1 < picked.size() && picked[i + 1] == picked[i] + 1)
                    ++i;
                selection.select(list->model()->index(first, 0), list->model()->index(picked[i], 0));
            }
            list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
            list->selectionModel()->setCurrentIndex(list->model()->index(focus, 0), QItemSelectionModel::NoUpdate);
        };
        timeAfter(state, select, [&] { edit.press(list); });
        if (list->count() != kept)
            state.SkipWithError("the edit removed other rows");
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
        saveEachTime(state, kept, rows);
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
        timeAfter(state, [list] { list->clear(); },
                  [&] { click(everyOther ? started.form.addSelectedButton : started.form.addAllButton); });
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
    guarded(state, [&] { saveEachTime(state, TBenchData::levelRows(rows), rows); });
}

// The orders from the level list's menu. Each time the next of `actions`
// is triggered, in turn: a sort alternates with its descending form, so
// that each one moves every row and saves.
struct TOrderCase
{
    const char *name;
    std::vector<const char *> actions;
};

const TOrderCase OrderCases[] = {
    {"SortByTitle", {"sortByTitle", "sortByTitleDescending"}},
    // Descending first: the rows stand by file name to begin with.
    {"SortByFileName", {"sortByFileNameDescending", "sortByFileName"}},
    {"Reverse", {"reverse"}},
    {"Shuffle", {"shuffle"}},
};

void reorderRows(benchmark::State &state, const TOrderCase &order, int rows)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir();
        TLevelListFile file(dir, {ModeA}, TBenchData::levelRows(rows));
        TEditWindow started(dir);
        std::vector<QAction *> actions;
        for (const char *name : order.actions)
            actions.push_back(started.action(name));
        if (started.form.levelList->count() != rows)
            throw std::runtime_error("the rows did not load");
        started.refreshActions();
        size_t next = 0;
        for (auto _ : state) {
            actions[next]->trigger();
            next = (next + 1) % actions.size();
            QApplication::processEvents();
        }
        if (started.form.levelList->count() != rows)
            state.SkipWithError("the order lost rows");
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

// ---- Remove duplicates ----

// Each level twice (ten times at 100,000 rows, in a folder of 10,000
// level files), the copies after the originals; the command keeps the
// first half.
QByteArrayList twiceOver(int rows)
{
    const QByteArrayList half = TBenchData::levelRows(rows / 2);
    return half + half;
}

void removeDuplicates(benchmark::State &state, int rows)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir();
        const QByteArrayList entries = twiceOver(rows);
        TLevelListFile file(dir, {ModeA}, entries);
        TEditWindow started(dir);
        vantorel::TDragListBox *list = started.form.levelList;
        QAction *remove = started.action("removeDuplicates");
        const std::vector<TRow> full = levelEntryRows(entries);
        const int kept = std::min(rows / 2, TBenchData::LevelFileCount);
        timeAfter(
            state,
            [&] {
                list->rows()->setRows(full);
                started.refreshActions();
            },
            [remove] { remove->trigger(); });
        if (list->count() != kept)
            state.SkipWithError("other rows were removed");
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

void removeDuplicatesFloor(benchmark::State &state, int rows)
{
    guarded(state, [&] {
        const QByteArrayList entries = twiceOver(rows);
        saveEachTime(state, entries.first(std::min(rows / 2, TBenchData::LevelFileCount)), rows);
    });
}

// ---- Paste ----

// The names of `rows` levels, as another Vantorel window puts them on the
// clipboard.
QByteArrayList pastedNames(int rows)
{
    QByteArrayList names;
    for (const QByteArray &entry : TBenchData::levelRows(rows))
        names.append(levelEntryFileName(entry).toByteArray());
    return names;
}

// Ctrl+V of `rows` names into an empty level list: every level's title is
// read from its file.
void paste(benchmark::State &state, int rows)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir();
        TLevelListFile file(dir, {ModeA}, {});
        TEditWindow started(dir);
        started.focusLevelList();
        vantorel::TDragListBox *list = started.form.levelList;
        {
            const QByteArrayList names = pastedNames(rows);
            auto *clip = new QMimeData;
            clip->setText(levelNamesAsText(names));
            clip->setData(TLevelListClipboard::MimeType, packLevelNames(names));
            QGuiApplication::clipboard()->setMimeData(clip);
        }
        timeAfter(state, [list] { list->clear(); }, [list] { typeShortcut(list, Qt::Key_V, Qt::ControlModifier); });
        if (list->count() != rows)
            state.SkipWithError("the paste missed levels");
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

// Each title read from its file in the folder opened once, as the load
// reads them, and the rows saved.
void pasteFloor(benchmark::State &state, int rows)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir();
        const QByteArrayList names = pastedNames(rows);
        const TFloorFile floor(dir);
        auto doc = TIniDocument::open(floor.path());
        QByteArrayList entries;
        QByteArray title;
        for (auto _ : state) {
            entries.clear();
            const fs::TFolder folder(dir);
            for (const QByteArray &name : names) {
                if (readLevelTitle(folder, name, &title))
                    entries.append(name + " <" + title + '>');
            }
            saveLevelList(*doc, ModeA, entries);
        }
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

// ---- Copy and rename a game mode ----

TPackedBytes packedRows(const QByteArrayList &rows)
{
    TPackedBytes packed;
    for (const QByteArray &row : rows)
        packed.append(row);
    return packed;
}

// "Copy game mode..." of the shown game mode of `rows` rows, from OK in
// the name dialog; Ctrl+Z takes the copy back before the next one.
void copyGameModeFigure(benchmark::State &state, int rows)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir();
        TLevelListFile file(dir, {ModeA}, TBenchData::levelRows(rows));
        TEditWindow started(dir);
        QAction *copy = started.action("copyGameMode");
        QAction *undo = started.action("undo");
        for (auto _ : state) {
            state.PauseTiming();
            throughDialog(state, [copy] { copy->trigger(); }, enterName(state, QStringLiteral("Copy")));
            QApplication::processEvents();
            state.PauseTiming();
            undo->trigger();
            QApplication::processEvents();
            state.ResumeTiming();
        }
        if (started.form.gameModeBox->count() != 1 || started.form.levelList->count() != rows)
            state.SkipWithError("the copy was not taken back");
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

void copyGameModeFloor(benchmark::State &state, int rows)
{
    guarded(state, [&] {
        const TPackedBytes entries = packedRows(TBenchData::levelRows(rows));
        const TFloorFile floor(data->gameDir());
        auto doc = TIniDocument::open(floor.path());
        saveLevelList(*doc, ModeA, entries);
        for (auto _ : state) {
            copyGameMode(*doc, "Copy", entries);
            state.PauseTiming();
            doc->removeSection("Copy");
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

// "Rename game mode..." of the shown game mode of `rows` rows, from OK in
// the name dialog, alternately to "B" and back to "A".
void renameGameModeFigure(benchmark::State &state, int rows)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir();
        TLevelListFile file(dir, {ModeA}, TBenchData::levelRows(rows));
        TEditWindow started(dir);
        QAction *rename = started.action("renameGameMode");
        bool renamed = false;
        for (auto _ : state) {
            renamed = !renamed;
            state.PauseTiming();
            throughDialog(state, [rename] { rename->trigger(); },
                          enterName(state, renamed ? QStringLiteral("B") : QStringLiteral("A")));
            QApplication::processEvents();
        }
        if (started.form.gameModeBox->currentText() != (renamed ? u"B" : u"A")
            || started.form.levelList->count() != rows)
            state.SkipWithError("the rename went wrong");
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

void renameGameModeFloor(benchmark::State &state, int rows)
{
    guarded(state, [&] {
        const TFloorFile floor(data->gameDir());
        auto doc = TIniDocument::open(floor.path());
        saveLevelList(*doc, ModeA, TBenchData::levelRows(rows));
        bool renamed = false;
        for (auto _ : state) {
            renamed = !renamed;
            renameGameMode(*doc, renamed ? ModeA : ModeB, renamed ? ModeB : ModeA);
        }
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

// ---- Restore a version ----

// The file's two contents the restore goes between: the game mode of
// `rows` levels, and the same without its first row.
std::pair<QByteArrayList, QByteArrayList> restoredRows(int rows)
{
    const QByteArrayList all = TBenchData::levelRows(rows);
    return {all, all.sliced(1)};
}

// Ctrl+H, the other version of the two chosen with Down, and Restore: the
// whole file written as it was, and the shown game mode's levels read
// again. Timed from the click on Restore.
void restoreVersion(benchmark::State &state, int rows)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir();
        TLevelListFile file(dir, {ModeA}, restoredRows(rows).first);
        TEditWindow started(dir);
        started.focusLevelList();
        vantorel::TDragListBox *list = started.form.levelList;
        // The second content: the first row deleted.
        list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        pressKey(list, Qt::Key_Delete);
        QApplication::processEvents();
        const auto restore = [&state](QWidget *dialog) {
            auto *versions = dialog->findChild<QTreeWidget *>(QStringLiteral("versionList"));
            auto *button = dialog->findChild<QPushButton *>(QStringLiteral("restore"));
            // The newest version is the file as it is now: the one below it.
            if (versions)
                typeShortcut(versions, Qt::Key_Down, Qt::NoModifier);
            state.ResumeTiming();
            if (!button || !button->isEnabled())
                dialog->close();
            else
                click(button);
        };
        bool full = false;
        for (auto _ : state) {
            state.PauseTiming();
            // A dialog closed leaves no window active.
            started.focusLevelList();
            throughDialog(state, [list] { typeShortcut(list, Qt::Key_H, Qt::ControlModifier); }, restore);
            full = !full;
            QApplication::processEvents();
        }
        if (list->count() != (full ? rows : rows - 1))
            state.SkipWithError("the restore showed other rows");
        state.SetItemsProcessed(state.iterations() * rows);
    });
}

void restoreVersionFloor(benchmark::State &state, int rows)
{
    guarded(state, [&] {
        const QByteArray dir = data->gameDir();
        const auto [full, shorter] = restoredRows(rows);
        const TFloorFile floor(dir);
        auto doc = TIniDocument::open(floor.path());
        QByteArray contents[2];
        saveLevelList(*doc, ModeA, full);
        contents[0] = doc->toBytes();
        saveLevelList(*doc, ModeA, shorter);
        contents[1] = doc->toBytes();
        QByteArrayList loaded;
        bool first = true;
        for (auto _ : state) {
            doc->writeContent(contents[first ? 0 : 1]);
            first = !first;
            loaded.clear();
            loadLevelList(*doc, dir, ModeA, loaded);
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
    for (const TOrderCase &order : OrderCases) {
        addFigure(summary, order.name, [&order](benchmark::State &state, int n) { reorderRows(state, order, n); },
                  saveRowsFloor);
    }
    addFigure(summary, "RemoveDuplicates", removeDuplicates, removeDuplicatesFloor);
    addFigure(summary, "Paste", paste, pasteFloor);
    addFigure(summary, "CopyGameMode", copyGameModeFigure, copyGameModeFloor);
    addFigure(summary, "RenameGameMode", renameGameModeFigure, renameGameModeFloor);
    addFigure(summary, "RestoreVersion", restoreVersion, restoreVersionFloor);
    addFigure(summary, "AddEveryOther",
              [](benchmark::State &state, int n) { addFromBrowser(state, n, true); },
              [](benchmark::State &state, int n) { addFromBrowserFloor(state, n, true); });
}
