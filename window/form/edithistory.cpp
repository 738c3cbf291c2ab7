#include "window/form/edithistory.h"

#include "storage/filesystem.h"
#include "storage/inidocument.h"
#include "levels/levellist.h"
#include "storage/mergechange.h"
#include "levels/bytetext.h"
#include "window/form/dialogs.h"
#include "window/form/errorguard.h"
#include "history/filewatch.h"
#include "window/form/gamemodebox.h"
#include "levels/listrows.h"
#include "window/form/mainwindow.h"
#include "window/rows/rowlistmodel.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace vantorel {

// One write of the file. The history itself puts the bytes back, so that a
// write that fails leaves the step where it is: undo() and redo() here do
// nothing.
class TEditHistory::TStep : public QUndoCommand
{
public:
    TStep(const TFileSnapshot &before, const TFileSnapshot &after, const TEditView &viewBefore,
          int moveId)
        : before(before)
        , after(after)
        , viewBefore(viewBefore)
        , viewAfter(viewBefore)
        , m_id(moveId)
    {
    }

    TStep *copy() const
    {
        auto *step = new TStep(before, after, viewBefore, -1);
        step->viewAfter = viewAfter;
        return step;
    }

    int id() const override { return m_id; }
    // The end of a move joins the drop's step; a move that put the row back
    // where it was leaves no step.
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const TStep *>(other);
        after = next->after;
        viewAfter = next->viewAfter;
        setObsolete(after == before);
        return true;
    }
    void undo() override {}
    void redo() override {}

    TFileSnapshot before;
    TFileSnapshot after;
    TEditView viewBefore;
    TEditView viewAfter;

private:
    int m_id;
};

namespace {

// Notices that arrive while the user is busy (a handler, a drag, a dialog)
// wait this long before another look.
constexpr int BusyRetryMs = 100;

// Row indexes of `rows` after the rows of the list changed from `before` to
// `after`: a row is found again by its text and by which of the rows with
// that text it was.
QList<int> followRows(const TPackedBytes &before, const TPackedBytes &after, const QList<int> &rows)
{
    QHash<QByteArrayView, QList<int>> places;
    for (int i = 0; i < after.size(); ++i)
        places[after.at(i)].append(i);
    QList<int> found;
    for (const int row : rows) {
        if (row < 0 || row >= before.size())
            continue;
        const QByteArrayView text = before.at(row);
        qsizetype occurrence = 0;
        for (int i = 0; i < row; ++i)
            occurrence += before.at(i) == text;
        const QList<int> &at = places.value(text);
        if (occurrence < at.size())
            found.append(at.at(occurrence));
    }
    return found;
}

} // namespace

TEditHistory::TEditHistory(MainWindow *window)
    : QObject(window)
    , m_window(window)
    , m_undoAction(new QAction(tr("&Undo"), window))
    , m_redoAction(new QAction(tr("&Redo"), window))
    , m_watch(new TFileWatch(this))
{
    m_stack.setUndoLimit(MaxSteps);
    m_undoAction->setObjectName(QStringLiteral("undo"));
    m_redoAction->setObjectName(QStringLiteral("redo"));
    m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                QKeySequence(Qt::CTRL | Qt::Key_Y)});
    window->addAction(m_undoAction);
    window->addAction(m_redoAction);
    connect(m_undoAction, &QAction::triggered, this, [this] { m_window->runHandler([this] { undo(); }); });
    connect(m_redoAction, &QAction::triggered, this, [this] { m_window->runHandler([this] { redo(); }); });
    connect(m_watch, &TFileWatch::changed, this, &TEditHistory::diskNoticed);
    updateActions();
}

TEditHistory::~TEditHistory() = default;

std::unique_ptr<TIniDocument> TEditHistory::open(const QByteArray &path)
{
    if (path != m_path) {
        m_stack.clear();
        m_watch->watch(path);
        m_path = path;
    }
    std::unique_ptr<TIniDocument> doc = m_baseline.open(path);
    updateActions();
    return doc;
}

void TEditHistory::close()
{
    if (m_window->LevelListIni)
        m_baseline.close(*m_window->LevelListIni);
}

void TEditHistory::write(const std::function<void(TIniDocument &doc)> &change)
{
    TIniDocument &doc = *m_window->LevelListIni;
    if (m_baseline.hasPendingChange()) {
        if (const auto now = m_baseline.outsideChange(doc.fileName()); now && !keepPendingChange())
            m_baseline.revert(doc, *now);
    }
    writeChecked(change);
}

void TEditHistory::writeChecked(const std::function<void(TIniDocument &doc)> &change)
{
    TIniDocument &doc = *m_window->LevelListIni;
    const bool wasPending = m_baseline.hasPendingChange();
    TDiskBaseline::TWrite written;
    try {
        written = m_baseline.write(doc, [&] { change(doc); });
    } catch (...) {
        if (!wasPending)
            m_pendingView = m_actionView;
        updateActions();
        throw;
    }
    m_refresh = m_refresh || written.tookIn;
    if (written.before != written.after) {
        // With a change pending, the step goes back to before that change.
        m_stack.push(new TStep(written.before, written.after, wasPending ? m_pendingView : m_actionView,
                               m_moveId));
        m_stepMade = true;
        trim();
    }
    updateActions();
}

void TEditHistory::undo()
{
    if (!usable())
        return;
    if (m_baseline.hasPendingChange()) {
        // The last change never reached the file: undoing it is taking the
        // file as it is.
        m_window->LevelListIni = m_baseline.open(path());
        showDocument(m_pendingView, false);
        updateActions();
        return;
    }
    const TStep *step = top();
    if (!step)
        return;
    apply(step->after, step->before, step->viewBefore);
    m_stack.undo();
    updateActions();
}

void TEditHistory::redo()
{
    if (!usable() || m_baseline.hasPendingChange() || !m_stack.canRedo())
        return;
    const auto *step = static_cast<const TStep *>(m_stack.command(m_stack.index()));
    apply(step->before, step->after, step->viewAfter);
    m_stack.redo();
    updateActions();
}

void TEditHistory::apply(const TFileSnapshot &from, const TFileSnapshot &to, const TEditView &view)
{
    const QByteArray file = path();
    const TFileSnapshot now = TFileSnapshot::Take(file);
    TFileSnapshot target = to;
    const bool exact = now == from;
    if (!exact) {
        std::unique_ptr<TIniDocument> merged = TIniDocument::Parse(file, QByteArray());
        merged->SetLines(MergeChange(from.bytes, to.bytes, now.bytes));
        target = TFileSnapshot::Of(merged->toBytes());
    }
    if (target != now)
        target.restore(file);
    m_baseline.wrote(target);
    m_window->LevelListIni = TIniDocument::Parse(file, target.bytes);
    // Put back exactly, the file shows the rows the view held.
    showDocument(view, exact);
}

const TEditHistory::TStep *TEditHistory::top() const
{
    return m_stack.index() > 0 ? static_cast<const TStep *>(m_stack.command(m_stack.index() - 1)) : nullptr;
}

TEditHistory::TAction::TAction(TEditHistory &history)
    : m_history(history)
{
    m_history.beginAction();
}

TEditHistory::TAction::~TAction()
{
    m_history.endAction();
}

void TEditHistory::beginAction()
{
    if (m_depth++ > 0)
        return;
    m_actionView = captureView();
    m_stepMade = false;
    m_refresh = false;
}

void TEditHistory::endAction()
{
    if (--m_depth > 0)
        return;
    if (m_refresh) {
        // The file held another program's change: show its game modes too.
        // The rows shown are those of the document's game mode: the action
        // has just written them, or loaded them from the document.
        m_refresh = false;
        const TEditView view = captureView();
        runGuarded(m_window, [&] { showDocument(view, true); });
    }
    if (m_stepMade) {
        if (auto *step = const_cast<TStep *>(top()))
            step->viewAfter = captureView();
        m_stepMade = false;
    }
    if (m_diskNoticed)
        QTimer::singleShot(0, this, &TEditHistory::diskNoticed);
}

void TEditHistory::beginMove()
{
    m_moveId = ++m_lastMoveId;
}

void TEditHistory::endMove()
{
    m_moveId = -1;
}

void TEditHistory::updateActions()
{
    m_undoAction->setEnabled(m_stack.canUndo() || m_baseline.hasPendingChange());
    m_redoAction->setEnabled(m_stack.canRedo() && !m_baseline.hasPendingChange());
}

TPackedBytes TEditHistory::shownRows() const
{
    return m_window->LBLevelList->rows()->allBytes();
}

TEditView TEditHistory::captureView()
{
    const TDragListBox *list = m_window->LBLevelList;
    TEditView view;
    view.gameMode = m_window->selectedGameMode();
    view.selected = list->selectedRowNumbers();
    view.current = list->currentRow();
    view.scroll = list->verticalScrollBar()->value();
    // A list that is off shows no level list, or only part of one.
    view.rowsKnown = list->isEnabled();
    if (view.rowsKnown)
        view.rows = shownRows();
    return view;
}

// Fills the game-mode box from the document and shows `view`'s game mode
// (the first when it is gone) with its rows, selection and scroll.
void TEditHistory::showDocument(const TEditView &view, bool knownRows)
{
    QComboBox *box = m_window->CBSection;
    QByteArrayList names;
    m_window->LevelListIni->SectionNames(names);
    setGameModes(box, names);
    if (box->count() == 0) {
        m_window->UpdateDirectoryState(true);
        return;
    }
    const int index = gameModes(box).indexOf(view.gameMode);
    box->setEnabled(true);
    m_window->LBLevelList->setEnabled(true);
    m_window->BAdd->setEnabled(true);
    m_window->BRemove->setEnabled(true);
    box->setCurrentIndex(std::max(index, 0));
    if (knownRows && index >= 0 && view.rowsKnown) {
        showRows(view.rows);
        m_window->LBLevelList->setEnabled(CanHoldLevelList(view.gameMode));
    } else {
        m_window->CBSectionChange();
    }
    if (index >= 0)
        restoreSelection(view);
}

// Changes only the rows that differ: after an undo most of a long list
// stays as it is.
void TEditHistory::showRows(const TPackedBytes &rows)
{
    TDragListBox *list = m_window->LBLevelList;
    qsizetype head = 0;
    qsizetype tail = 0;
    qsizetype removed = 0;
    {
        // Let go of the shown rows before they change: a copy still held
        // would have the list copy them all.
        const TPackedBytes shown = shownRows();
        const qsizetype common = std::min(shown.size(), rows.size());
        while (head < common && shown.at(head) == rows.at(head))
            ++head;
        while (tail < common - head && shown.at(shown.size() - 1 - tail) == rows.at(rows.size() - 1 - tail))
            ++tail;
        removed = shown.size() - head - tail;
    }
    list->rows()->removeRows(int(head), int(removed));
    std::vector<TRow> added;
    added.reserve(size_t(rows.size() - head - tail));
    for (qsizetype i = head; i < rows.size() - tail; ++i)
        added.push_back(levelEntryRow(rows.at(i).toByteArray()));
    list->rows()->insertRows(int(head), added);
}

// After another program's write: the game mode's rows are read again only
// when its level list changed, and the selection follows the rows.
void TEditHistory::showReloaded(const TEditView &view, const TIniDocument &before)
{
    if (view.rowsKnown && SameLevelList(before, *m_window->LevelListIni, view.gameMode)) {
        showDocument(view, true);
        return;
    }
    showDocument(TEditView{view.gameMode, {}, -1, 0, {}, false}, false);
    if (m_window->selectedGameMode() != view.gameMode)
        return;
    const TPackedBytes rows = shownRows();
    const QList<int> current = followRows(view.rows, rows, {view.current});
    restoreSelection({view.gameMode, followRows(view.rows, rows, view.selected),
                      current.isEmpty() ? -1 : current.first(), view.scroll, {}, false});
}

void TEditHistory::restoreSelection(const TEditView &view)
{
    TDragListBox *list = m_window->LBLevelList;
    // Repainted once afterwards: painting each change of the selection
    // would lay out a long list at once.
    list->setUpdatesEnabled(false);
    // Compared element by element: Qt's own comparison hands memcmp the
    // null data of an empty list.
    if (!std::ranges::equal(list->selectedRowNumbers(), view.selected)) {
        QList<int> selected = view.selected;
        selected.removeIf([list](int row) { return row >= list->count(); });
        list->selectRows(selected);
    }
    if (view.current >= 0 && view.current < list->count() && view.current != list->currentRow()) {
        // The scroll position comes back below; the view need not first
        // scroll to the row with the focus.
        const bool autoScroll = list->hasAutoScroll();
        list->setAutoScroll(false);
        list->setCurrentRow(view.current, QItemSelectionModel::NoUpdate);
        list->setAutoScroll(autoScroll);
    }
    list->setUpdatesEnabled(true);
    // The scroll range follows new rows only once they are laid out; laying
    // out a long list costs, so only when the position cannot be set yet.
    QScrollBar *bar = list->verticalScrollBar();
    bar->setValue(view.scroll);
    if (bar->value() != view.scroll) {
        list->doItemsLayout();
        bar->setValue(view.scroll);
    }
}

// Only while the window shows the file's folder.
bool TEditHistory::usable() const
{
    return m_window->LevelListIni && !m_path.isEmpty() && fs::directoryExists(m_window->CurrentDir)
        && LevelListPath(m_window->CurrentDir) == m_path;
}

QByteArray TEditHistory::path() const
{
    return m_path;
}

void TEditHistory::diskNoticed()
{
    // Never under a running handler, a drag or a dialog: they hold rows and
    // documents that a reload would replace.
    m_diskNoticed = true;
    if (m_depth > 0)
        return;
    if (m_window->m_draggedRow.isValid() || QApplication::activeModalWidget()
        || QApplication::mouseButtons() != Qt::NoButton) {
        QTimer::singleShot(BusyRetryMs, this, &TEditHistory::diskNoticed);
        return;
    }
    m_diskNoticed = false;
    m_window->runHandler([this] { takeInOutsideChange(); });
}

void TEditHistory::takeInOutsideChange()
{
    if (!usable())
        return;
    const std::optional<TFileSnapshot> now = m_baseline.outsideChange(path());
    if (!now)
        return;
    if (m_baseline.hasPendingChange() && keepPendingChange()) {
        writeChecked([](TIniDocument &doc) { doc.Flush(); });
        return;
    }
    const TEditView view = captureView();
    const std::unique_ptr<TIniDocument> before = std::exchange(m_window->LevelListIni, m_baseline.open(path(), *now));
    showReloaded(view, *before);
    updateActions();
}

bool TEditHistory::keepPendingChange() const
{
    return askYesNo(m_window, programTitle(),
                    tr("\"%1\" was changed by another program, and your last change could not be "
                       "written to it.\nDo you want to keep your change? (No takes the file as "
                       "it is now.)")
                        .arg(displayText(path())));
}

// Drops the oldest steps while the history holds too many bytes. A stack
// drops only its oldest steps by a count set while it is empty, so the
// steps are laid into it anew.
void TEditHistory::trim()
{
    if (m_stack.count() < 2 || storedBytes() <= MaxBytes)
        return;
    QList<TStep *> kept;
    for (int i = 0; i < m_stack.count(); ++i)
        kept.append(static_cast<const TStep *>(m_stack.command(i))->copy());
    int index = m_stack.index();
    qsizetype bytes = storedBytes();
    while (kept.size() > 1 && bytes > MaxBytes) {
        const TStep *oldest = kept.takeFirst();
        bytes -= oldest->before.bytes.size();
        if (oldest->after.bytes.constData() != kept.first()->before.bytes.constData())
            bytes -= oldest->after.bytes.size();
        delete oldest;
        --index;
    }
    m_stack.clear();
    for (TStep *step : std::as_const(kept))
        m_stack.push(step);
    m_stack.setIndex(std::max(index, 0));
}

// Bytes shared by two snapshots count once.
qsizetype TEditHistory::storedBytes() const
{
    qsizetype bytes = 0;
    const char *previous = nullptr;
    for (int i = 0; i < m_stack.count(); ++i) {
        const auto *step = static_cast<const TStep *>(m_stack.command(i));
        if (step->before.bytes.constData() != previous)
            bytes += step->before.bytes.size();
        bytes += step->after.bytes.size();
        previous = step->after.bytes.constData();
    }
    return bytes;
}

} // namespace vantorel
