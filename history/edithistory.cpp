#include "history/edithistory.h"

#include "history/filewatch.h"
#include "levels/levellist.h"
#include "storage/fileerror.h"
#include "storage/filesystem.h"
#include "storage/inidocument.h"
#include "storage/mergechange.h"
#include "storage/threewaymerge.h"

#include <QHash>
#include <QTimer>

#include <algorithm>
#include <optional>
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
    m_baseline.setConfirmWriteEmptied([this](const QByteArray &path) { return m_window.confirmWriteEmptied(path); });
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
    record(m_baseline.snapshot());
    emit stateChanged();
}

void TEditHistory::close()
{
    if (!m_document)
        return;
    const bool pending = m_baseline.hasPendingChange();
    m_baseline.close(*m_document);
    if (pending)
        record(TFileSnapshot::of(m_document->lastFlushed()));
    emit closed();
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

// A change that could not be written, met by another program's change:
// the user keeps it, or it is dropped for what the file holds now.
void TEditHistory::resolvePendingChange()
{
    if (m_baseline.hasPendingChange()) {
        if (const auto now = m_baseline.outsideChange(m_document->fileName());
            now && !m_window.keepPendingChange(m_path))
            m_baseline.revert(*m_document, *now);
    }
}

void TEditHistory::write(const std::function<void(TIniDocument &doc)> &change)
{
    resolvePendingChange();
    writeChecked([&change](TIniDocument &doc, bool) { change(doc); });
}

namespace {

QByteArrayList fileNames(const QByteArrayList &entries)
{
    QByteArrayList names;
    names.reserve(entries.size());
    for (const QByteArray &entry : entries)
        names.append(extractLevelFileName(entry, false));
    return names;
}

QByteArrayList listOf(const TPackedBytes &rows)
{
    QByteArrayList list;
    list.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        list.append(rows.at(i).toByteArray());
    return list;
}

// The edit from `base` to `ours` put onto `theirs`, all level entries,
// compared by the file names they hold; none when both changed the same
// rows.
std::optional<TPackedBytes> mergeRows(const QByteArrayList &base, const QByteArrayList &ours,
                                      const QByteArrayList &theirs)
{
    const std::optional<QList<TMergedItem>> merged =
        mergeThreeWay(fileNames(base), fileNames(ours), fileNames(theirs));
    if (!merged)
        return std::nullopt;
    TPackedBytes rows;
    for (const TMergedItem &item : *merged) {
        const QByteArrayList &side = item.side == TMergedItem::Base ? base
                                   : item.side == TMergedItem::Ours ? ours
                                                                    : theirs;
        rows.append(side.at(item.index));
    }
    return rows;
}

} // namespace

void TEditHistory::writeLevelList(const QByteArray &mode, const TPackedBytes &rows, TSave when)
{
    // With no change pending the document holds what the file last held.
    if (when == TSave::IfChanged && !m_baseline.hasPendingChange() && m_baseline.lastContent().isOnDisk(m_path)
        && !saveLevelListChanges(*m_document, mode, rows))
        return;
    // The rows the edit started from, as the window showed them.
    const TEditView start = m_actionView;
    const bool startKnown = start.rowsKnown && start.gameMode == mode;
    std::optional<TPackedBytes> merged;
    const auto save = [&](TIniDocument &doc, bool tookIn) {
        if (tookIn && startKnown) {
            QByteArrayList theirs;
            loadLevelList(doc, m_window.gameFolder(), mode, theirs);
            const QByteArrayList base = listOf(start.rows);
            if (fileNames(theirs) != fileNames(base))
                merged = mergeRows(base, listOf(rows), theirs);
        }
        saveLevelList(doc, mode, merged ? *merged : rows);
    };
    resolvePendingChange();
    writeChecked(save);
    if (merged) {
        // The window shows what the file holds now, its selection following
        // the rows.
        const TEditView shown = m_window.captureView();
        TEditView view = followView(shown, *merged);
        view.rows = *merged;
        view.rowsKnown = true;
        m_window.showDocument(view, THistoryWindow::TRows::Known);
    }
}

void TEditHistory::writeChecked(const std::function<void(TIniDocument &doc, bool tookIn)> &change)
{
    TIniDocument &doc = *m_document;
    const bool wasPending = m_baseline.hasPendingChange();
    TDiskBaseline::TWrite written;
    try {
        written = m_baseline.write(doc, [&](bool tookIn) { change(doc, tookIn); });
    } catch (...) {
        if (!wasPending)
            m_pendingView = m_actionView;
        emit stateChanged();
        throw;
    }
    m_refresh = m_refresh || written.tookIn;
    if (written.refused) {
        // The handler may still change the controls after its write: the
        // document is shown once it is done.
        if (m_depth > 0)
            m_reread = true;
        else
            showRead();
    }
    if (written.before != written.after) {
        // With a change pending, the step goes back to before that change.
        TEditView viewBefore = wasPending ? m_pendingView : m_actionView;
        // The rows shown then were not what the file held before the write.
        if (written.tookIn)
            viewBefore.rowsKnown = false;
        push({written.before, written.after, written.base, viewBefore, viewBefore, m_moveId}, !written.tookIn);
        m_stepMade = true;
        trim();
        record(written.after);
    }
    emit stateChanged();
}

// The end of a move joins the drop's step; a move that put the row back
// where it was leaves no step. An end that found another program's write
// stays a step of its own: the drop's "before" does not hold that write.
// Steps that were undone are gone.
void TEditHistory::push(TStep step, bool joinable)
{
    m_steps.erase(m_steps.begin() + m_index, m_steps.end());
    if (joinable && !m_steps.empty() && step.moveId != -1 && m_steps.back().moveId == step.moveId) {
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
    if (!canUndo())
        return;
    checkFolder();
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
    if (!apply(step.after, step.before, step.after, step.base, step.viewBefore))
        return;
    --m_index;
    emit stateChanged();
}

void TEditHistory::redo()
{
    if (!canRedo())
        return;
    checkFolder();
    if (!usable())
        return;
    const TStep &step = m_steps[size_t(m_index)];
    if (!apply(step.before, step.after, step.base, step.after, step.viewAfter))
        return;
    ++m_index;
    emit stateChanged();
}

bool TEditHistory::apply(const TFileSnapshot &expected, const TFileSnapshot &target,
                         const TFileSnapshot &mergeFrom, const TFileSnapshot &mergeTo, const TEditView &view)
{
    // Not merged onto a file another program is still writing.
    const TFileSnapshot onDisk = m_baseline.settled(m_path, TFileSnapshot::take(m_path));
    TFileSnapshot now = onDisk;
    // A file that is gone already, where the step wants none, is done.
    const bool exact = now == expected || (!now.exists && !target.exists && !fs::fileExists(m_path));
    TFileSnapshot written = target;
    TMergedFile merged;
    if (!exact) {
        if (!now.exists || (now.bytes.isEmpty() && !expected.bytes.isEmpty())) {
            // A folder (or a FIFO) in its place is never written over. A file
            // another program removed or emptied is written again only when
            // the user says so, and then with all the user last had, not
            // just the step's game modes.
            if (!now.exists && (fs::directoryExists(m_path) || fs::fileExists(m_path)))
                throw TFileError::createError(m_path);
            if (!m_window.confirmRewrite(m_path))
                return takeInUnapplied(onDisk, {});
            now = m_baseline.lastContent().exists ? m_baseline.lastContent() : expected;
        }
        if (now != expected) {
            TIniDocument::checkReadable(m_path, now.bytes);
            merged = mergeChange(mergeFrom.bytes, mergeTo.bytes, now.bytes, TMergeConflict::KeepCurrent);
            if (!merged.ambiguous.isEmpty() && !m_window.confirmPartialUndo(m_path, merged.ambiguous))
                return takeInUnapplied(onDisk, {});
            written = TFileSnapshot::of(merged.bytes);
        }
    }
    if (written == onDisk && !merged.isClean())
        return takeInUnapplied(onDisk, merged.conflicts);
    const bool writes = written != onDisk;
    if (writes)
        written.restore(m_path);
    m_baseline.wrote(written);
    if (writes)
        record(written);
    m_document = TIniDocument::parse(m_path, written.bytes);
    // Put back exactly, the file shows the rows the view held; otherwise
    // they are read, and the selection follows them.
    m_window.showDocument(view, exact && view.rowsKnown ? THistoryWindow::TRows::Known
                                                        : THistoryWindow::TRows::Followed);
    if (!merged.conflicts.isEmpty())
        m_window.tellKeptOutsideChange(m_path, merged.conflicts);
    return true;
}

// Nothing of the step could be put back, so it stays where it is; the
// window shows what the other program left in the file.
bool TEditHistory::takeInUnapplied(const TFileSnapshot &onDisk, const QByteArrayList &conflicts)
{
    const TEditView view = m_window.captureView();
    const std::unique_ptr<TIniDocument> before = std::exchange(m_document, m_baseline.open(m_path, onDisk));
    showReloaded(view, *before);
    if (!conflicts.isEmpty())
        m_window.tellKeptOutsideChange(m_path, conflicts);
    return false;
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
    m_actionView = m_moveId != -1 ? m_moveView : m_window.captureView();
    m_stepMade = false;
    m_refresh = false;
    m_reread = false;
}

void TEditHistory::endAction()
{
    if (--m_depth > 0)
        return;
    if (std::exchange(m_reread, false)) {
        m_refresh = false;
        showRead();
    }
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
    // The rows shown at the start are let go of: after a switch of game
    // mode they would be a second list's rows, held until the next action.
    m_actionView = {};
    if (m_diskNoticed)
        QTimer::singleShot(0, this, &TEditHistory::diskNoticed);
}

// The document's rows read afresh, the selection following them.
void TEditHistory::showRead()
{
    const TEditView view = m_window.captureView();
    m_window.runGuarded([&] { m_window.showDocument(view, THistoryWindow::TRows::Followed); });
}

void TEditHistory::showingLevelList(const QByteArray &mode)
{
    if (m_depth > 0 && m_actionView.gameMode != mode) {
        m_actionView.rows = {};
        m_actionView.rowsKnown = false;
    }
}

void TEditHistory::beginMove()
{
    m_moveId = ++m_lastMoveId;
    m_moveView = m_actionView;
}

void TEditHistory::endMove()
{
    m_moveId = -1;
    m_moveView = {};
}

// After another program's write: the game mode's rows are read again only
// when its level list changed, and the selection follows the rows.
void TEditHistory::showReloaded(const TEditView &view, const TIniDocument &before)
{
    const bool sameRows = view.rowsKnown && sameLevelList(before, *m_document, view.gameMode);
    m_window.showDocument(view, sameRows ? THistoryWindow::TRows::Known : THistoryWindow::TRows::Followed);
}

// A step cannot be put onto the file of a folder that is gone (removed
// from outside, or never there): refused with the error of that write.
void TEditHistory::checkFolder() const
{
    const QByteArray folder = m_window.gameFolder();
    if (!fs::directoryExists(folder))
        throw TFileError::createError(levelListPath(folder));
}

// Only while the window shows the file's folder.
bool TEditHistory::usable() const
{
    const QByteArray folder = m_window.gameFolder();
    return m_document && !m_path.isEmpty() && fs::directoryExists(folder) && levelListPath(folder) == m_path;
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
        writeChecked([](TIniDocument &doc, bool) { doc.flush(); });
        // The change went onto the other program's: the rows shown are read
        // again.
        m_window.showDocument(m_window.captureView(), THistoryWindow::TRows::Followed);
        return;
    }
    const TEditView view = m_window.captureView();
    std::unique_ptr<TIniDocument> reloaded;
    try {
        reloaded = m_baseline.open(m_path, *now);
    } catch (const TFileError &) {
        // Told once: a file that stays unreadable while it goes on changing
        // (an append that never stops) is not told of at every change.
        if (std::exchange(m_unreadableTold, true))
            return;
        throw;
    }
    m_unreadableTold = false;
    const std::unique_ptr<TIniDocument> before = std::exchange(m_document, std::move(reloaded));
    showReloaded(view, *before);
    emit stateChanged();
}

void TEditHistory::record(const TFileSnapshot &content) const
{
    if (m_recorder && content.exists)
        m_recorder(m_path, content.bytes);
}

// Drops the oldest steps while the history holds too many bytes.
void TEditHistory::trim()
{
    qsizetype bytes = storedBytes();
    int dropped = 0;
    while (count() - dropped > 1 && bytes > MaxBytes) {
        const TStep &oldest = m_steps[size_t(dropped)];
        bytes -= oldest.before.bytes.size();
        if (oldest.base.bytes.constData() != oldest.before.bytes.constData())
            bytes -= oldest.base.bytes.size();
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
        if (step.base.bytes.constData() != step.before.bytes.constData())
            bytes += step.base.bytes.size();
        bytes += step.after.bytes.size();
        previous = step.after.bytes.constData();
    }
    return bytes;
}

} // namespace vantorel
