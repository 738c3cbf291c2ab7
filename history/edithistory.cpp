#include "history/edithistory.h"

#include "history/filewatch.h"
#include "levels/levellist.h"
#include "storage/filesystem.h"
#include "storage/inidocument.h"
#include "storage/mergechange.h"

#include <QHash>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace vantorel {

namespace {

// Notices that arrive while the user is busy (a handler, a drag, a dialog)
// wait this long before another look.
constexpr int BusyRetryMs = 100;

// Row indexes of `rows` after the rows of the list changed from `before` to
// `after`.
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

TEditView followView(const TEditView &view, const TPackedBytes &rows)
{
    const QList<int> current = followRows(view.rows, rows, {view.current});
    return {view.gameMode, followRows(view.rows, rows, view.selected), current.isEmpty() ? -1 : current.first(),
            view.scroll, {}, false};
}

TEditHistory::TEditHistory(THistoryWindow &window, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_watch(new TFileWatch(this))
{
    connect(m_watch, &TFileWatch::changed, this, &TEditHistory::diskNoticed);
}

TEditHistory::~TEditHistory() = default;

void TEditHistory::open(const QByteArray &path)
{
    if (path != m_path) {
        m_steps.clear();
        m_index = 0;
        m_watch->watch(path);
        m_path = path;
    }
    m_document = m_baseline.open(path);
    emit stateChanged();
}

void TEditHistory::close()
{
    if (m_document)
        m_baseline.close(*m_document);
}

void TEditHistory::drop()
{
    m_document.reset();
}

bool TEditHistory::canUndo() const
{
    return m_index > 0 || m_baseline.hasPendingChange();
}

bool TEditHistory::canRedo() const
{
    return m_index < count() && !m_baseline.hasPendingChange();
}

void TEditHistory::write(const std::function<void(TIniDocument &doc)> &change)
{
    if (m_baseline.hasPendingChange()) {
        if (const auto now = m_baseline.outsideChange(m_document->fileName());
            now && !m_window.keepPendingChange(m_path))
            m_baseline.revert(*m_document, *now);
    }
    writeChecked(change);
}

void TEditHistory::writeChecked(const std::function<void(TIniDocument &doc)> &change)
{
    TIniDocument &doc = *m_document;
    const bool wasPending = m_baseline.hasPendingChange();
    TDiskBaseline::TWrite written;
    try {
        written = m_baseline.write(doc, [&] { change(doc); });
    } catch (...) {
        if (!wasPending)
            m_pendingView = m_actionView;
        emit stateChanged();
        throw;
    }
    m_refresh = m_refresh || written.tookIn;
    if (written.before != written.after) {
        // With a change pending, the step goes back to before that change.
        const TEditView &viewBefore = wasPending ? m_pendingView : m_actionView;
        push({written.before, written.after, viewBefore, viewBefore, m_moveId});
        m_stepMade = true;
        trim();
    }
    emit stateChanged();
}

// The end of a move joins the drop's step; a move that put the row back
// where it was leaves no step. Steps that were undone are gone.
void TEditHistory::push(TStep step)
{
    m_steps.erase(m_steps.begin() + m_index, m_steps.end());
    if (!m_steps.empty() && step.moveId != -1 && m_steps.back().moveId == step.moveId) {
        TStep &top = m_steps.back();
        top.after = step.after;
        top.viewAfter = step.viewAfter;
        if (top.after == top.before)
            m_steps.pop_back();
    } else {
        m_steps.push_back(std::move(step));
        if (count() > MaxSteps)
            m_steps.erase(m_steps.begin(), m_steps.end() - MaxSteps);
    }
    m_index = count();
}

void TEditHistory::undo()
{
    if (!usable())
        return;
    if (m_baseline.hasPendingChange()) {
        // The last change never reached the file: undoing it is taking the
        // file as it is.
        m_document = m_baseline.open(m_path);
        m_window.showDocument(m_pendingView, THistoryWindow::TRows::Read);
        emit stateChanged();
        return;
    }
    if (m_index == 0)
        return;
    const TStep &step = m_steps[size_t(m_index - 1)];
    apply(step.after, step.before, step.viewBefore);
    --m_index;
    emit stateChanged();
}

void TEditHistory::redo()
{
    if (!usable() || !canRedo())
        return;
    const TStep &step = m_steps[size_t(m_index)];
    apply(step.before, step.after, step.viewAfter);
    ++m_index;
    emit stateChanged();
}

void TEditHistory::apply(const TFileSnapshot &from, const TFileSnapshot &to, const TEditView &view)
{
    const TFileSnapshot now = TFileSnapshot::Take(m_path);
    TFileSnapshot target = to;
    const bool exact = now == from;
    if (!exact) {
        std::unique_ptr<TIniDocument> merged = TIniDocument::Parse(m_path, QByteArray());
        merged->SetLines(MergeChange(from.bytes, to.bytes, now.bytes));
        target = TFileSnapshot::Of(merged->toBytes());
    }
    if (target != now)
        target.restore(m_path);
    m_baseline.wrote(target);
    m_document = TIniDocument::Parse(m_path, target.bytes);
    // Put back exactly, the file shows the rows the view held.
    m_window.showDocument(view, exact ? THistoryWindow::TRows::Known : THistoryWindow::TRows::Read);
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
    m_actionView = m_window.captureView();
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
        const TEditView view = m_window.captureView();
        m_window.runGuarded([&] { m_window.showDocument(view, THistoryWindow::TRows::Known); });
    }
    if (m_stepMade) {
        if (m_index > 0)
            m_steps[size_t(m_index - 1)].viewAfter = m_window.captureView();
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

// After another program's write: the game mode's rows are read again only
// when its level list changed, and the selection follows the rows.
void TEditHistory::showReloaded(const TEditView &view, const TIniDocument &before)
{
    const bool sameRows = view.rowsKnown && SameLevelList(before, *m_document, view.gameMode);
    m_window.showDocument(view, sameRows ? THistoryWindow::TRows::Known : THistoryWindow::TRows::Followed);
}

// Only while the window shows the file's folder.
bool TEditHistory::usable() const
{
    const QByteArray folder = m_window.gameFolder();
    return m_document && !m_path.isEmpty() && fs::directoryExists(folder) && LevelListPath(folder) == m_path;
}

void TEditHistory::diskNoticed()
{
    // Never under a running handler, a drag or a dialog: they hold rows and
    // documents that a reload would replace.
    m_diskNoticed = true;
    if (m_depth > 0)
        return;
    if (m_window.isBusy()) {
        QTimer::singleShot(BusyRetryMs, this, &TEditHistory::diskNoticed);
        return;
    }
    m_diskNoticed = false;
    const TAction action(*this);
    m_window.runGuarded([this] { takeInOutsideChange(); });
}

void TEditHistory::takeInOutsideChange()
{
    if (!usable())
        return;
    const std::optional<TFileSnapshot> now = m_baseline.outsideChange(m_path);
    if (!now)
        return;
    if (m_baseline.hasPendingChange() && m_window.keepPendingChange(m_path)) {
        writeChecked([](TIniDocument &doc) { doc.Flush(); });
        return;
    }
    const TEditView view = m_window.captureView();
    const std::unique_ptr<TIniDocument> before = std::exchange(m_document, m_baseline.open(m_path, *now));
    showReloaded(view, *before);
    emit stateChanged();
}

// Drops the oldest steps while the history holds too many bytes.
void TEditHistory::trim()
{
    qsizetype bytes = storedBytes();
    int dropped = 0;
    while (count() - dropped > 1 && bytes > MaxBytes) {
        const TStep &oldest = m_steps[size_t(dropped)];
        bytes -= oldest.before.bytes.size();
        if (oldest.after.bytes.constData() != m_steps[size_t(dropped + 1)].before.bytes.constData())
            bytes -= oldest.after.bytes.size();
        ++dropped;
    }
    m_steps.erase(m_steps.begin(), m_steps.begin() + dropped);
    m_index = std::max(m_index - dropped, 0);
}

// Bytes shared by two snapshots count once.
qsizetype TEditHistory::storedBytes() const
{
    qsizetype bytes = 0;
    const char *previous = nullptr;
    for (const TStep &step : m_steps) {
        if (step.before.bytes.constData() != previous)
            bytes += step.before.bytes.size();
        bytes += step.after.bytes.size();
        previous = step.after.bytes.constData();
    }
    return bytes;
}

} // namespace vantorel
