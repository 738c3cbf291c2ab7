#include "window/form/levellistpanel.h"

#include "levels/bytetext.h"
#include "levels/levellist.h"
#include "levels/listrows.h"
#include "storage/filesystem.h"
#include "storage/inidocument.h"
#include "storage/threewaymerge.h"
#include "window/form/dialogs.h"
#include "window/form/documentclose.h"
#include "window/form/errorguard.h"
#include "window/form/freedmemory.h"
#include "window/form/gamemodebox.h"
#include "window/form/levellistnotice.h"
#include "window/rows/draglistbox.h"
#include "window/rows/rowlistmodel.h"
#include "window/rows/rowmoves.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>

#include <algorithm>

namespace vantorel {

namespace {

const QString AddGameModeCaption = QStringLiteral("Add game mode");

} // namespace

TLevelListPanel::TLevelListPanel(QWidget *window, QComboBox *gameModeBox, TDragListBox *levelList,
                                 QPushButton *addButton, QPushButton *removeButton)
    : QObject(window)
    , m_window(window)
    , m_gameModeBox(gameModeBox)
    , m_levelList(levelList)
    , m_addButton(addButton)
    , m_removeButton(removeButton)
    , m_notice(new TLevelListNotice(levelList))
    , m_history(*this)
{
    m_levelList->setDropTarget(true);
}

QByteArray TLevelListPanel::selectedGameMode() const
{
    const int index = m_gameModeBox->currentIndex();
    return index < 0 ? QByteArray() : gameModeAt(m_gameModeBox, index);
}

bool TLevelListPanel::isEditable() const
{
    return m_levelList->isEnabled();
}

void TLevelListPanel::enableControls(TControls controls)
{
    const bool editable = controls == TControls::Editable;
    m_gameModeBox->setEnabled(editable);
    m_levelList->setEnabled(editable);
    m_addButton->setEnabled(controls != TControls::Off);
    m_removeButton->setEnabled(editable);
}

void TLevelListPanel::lock()
{
    m_gameModeBox->clear();
    enableControls(TControls::Off);
    m_levelList->clear();
    m_notice->clear();
}

void TLevelListPanel::showMissingFolder()
{
    enableControls(TControls::Off);
    m_levelList->clear();
    m_notice->clear();
    m_gameModeBox->clear();
    m_gameModeBox->addItem(QStringLiteral("Directory does not exist.")); // no game mode: no bytes
    m_gameModeBox->setCurrentIndex(0);
}

bool TLevelListPanel::reopen()
{
    if (!closeDocument())
        return false;
    m_history.open(levelListPath(m_folder));
    return true;
}

bool TLevelListPanel::closeDocument()
{
    if (!closeOrDropDocument(m_window, document(), [this] { m_history.close(); }))
        return false;
    m_history.drop();
    return true;
}

void TLevelListPanel::showGameModes()
{
    QByteArrayList names;
    document()->sectionNames(names);
    setGameModes(m_gameModeBox, names);
    showFirstGameMode();
}

void TLevelListPanel::showFirstGameMode()
{
    if (m_gameModeBox->count() == 0) {
        enableControls(TControls::NoGameMode);
        m_levelList->clear();
        m_notice->clear();
        return;
    }
    enableControls(TControls::Editable);
    m_gameModeBox->setCurrentIndex(0);
    loadLevelList();
}

// When a level file cannot be read partway, the rows read so far are shown
// but the list stays off: saving them would drop the rest of the game mode.
void TLevelListPanel::loadLevelList()
{
    m_levelList->clear();
    m_history.showingLevelList(selectedGameMode());
    // The rows shown before are free now: given back before the new ones
    // are read, a long list is never held twice.
    returnFreedMemory();
    if (!document())
        return;
    TPackedBytes entries;
    const auto show = [&] { m_levelList->rows()->appendLevelEntries(entries); };
    try {
        vantorel::loadLevelList(*document(), m_folder, selectedGameMode(), entries);
    } catch (...) {
        m_levelList->setEnabled(false);
        m_notice->clear();
        show();
        throw;
    }
    show();
    m_levelList->setEnabled(canHoldLevelList(selectedGameMode()));
    noteHiddenEntries(entries.size());
}

// Only for a list that can be edited: the entries go with its next save.
void TLevelListPanel::noteHiddenEntries(qsizetype shownRows)
{
    const QByteArray mode = selectedGameMode();
    if (!document() || mode.isNull() || !m_levelList->isEnabled())
        m_notice->clear();
    else
        m_notice->tell(hiddenLevelEntries(*document(), m_folder, mode, shownRows));
}

void TLevelListPanel::addGameMode()
{
    if (!document())
        return;
    if (!fs::fileExists(levelListPath(m_folder))
        && !askYesNo(m_window, AddGameModeCaption,
                     QStringLiteral("There is no level list file in this directory.\n"
                                    "Do you want it to be created?")))
        return;
    QByteArray name;
    if (!askGameModeName(m_window, AddGameModeCaption, QStringLiteral("Enter the name of the new game mode."), QString(),
                         gameModes(m_gameModeBox), &name))
        return;
    m_history.write([&name](TIniDocument &doc) { createGameMode(doc, name); });
    vantorel::addGameMode(m_gameModeBox, name);
    enableControls(TControls::Editable);
    loadLevelList();
}

void TLevelListPanel::removeGameMode()
{
    const QString question = QStringLiteral("Do you really want to remove the selected game mode \"")
        + m_gameModeBox->currentText() + QStringLiteral("\"?");
    if (!askYesNo(m_window, QStringLiteral("Remove game mode"), question))
        return;
    m_levelList->clear();
    // The whole game mode goes, whatever another program put in it since.
    const QByteArray mode = selectedGameMode();
    if (!mode.isNull() && document())
        m_history.write([&mode](TIniDocument &doc) { saveLevelList(doc, mode, QByteArrayList()); });
    m_gameModeBox->removeItem(m_gameModeBox->currentIndex());
    showFirstGameMode();
}

void TLevelListPanel::save(TEditHistory::TSave when)
{
    const QByteArray mode = selectedGameMode();
    if (mode.isNull() || !document())
        return;
    // The save writes the rows shown, with another program's change to
    // them merged in; what it took in is shown, and told of, anew.
    m_notice->clear();
    m_history.writeLevelList(mode, m_levelList->rows()->allBytes(), when);
}

void TLevelListPanel::writeWholeFile(const QByteArray &bytes)
{
    if (!document())
        return;
    const TEditView view = captureView();
    m_history.write([&bytes](TIniDocument &doc) { doc.writeContent(bytes); });
    showDocument(view, TRows::Followed);
}

void TLevelListPanel::appendRows(const std::function<void(std::vector<TRow> &rows)> &make)
{
    std::vector<TRow> rows;
    try {
        make(rows);
    } catch (...) {
        m_levelList->rows()->appendRows(rows);
        throw;
    }
    m_levelList->rows()->appendRows(rows);
    save();
}

// As in file managers, the row that took the first removed row's place (the
// last row when the removed ones were at the end) is current and selected
// afterwards, so that Delete again goes on removing.
void TLevelListPanel::removeSelectedRows()
{
    const QList<int> selected = m_levelList->selectedRowNumbers();
    m_levelList->removeSelectedRows();
    if (!selected.isEmpty() && m_levelList->count() > 0)
        m_levelList->setCurrentRow(std::min(selected.first(), m_levelList->count() - 1),
                                   QItemSelectionModel::ClearAndSelect);
    save();
}

void TLevelListPanel::moveSelectedRows(TRowMove move)
{
    if (isEditable() && vantorel::moveSelectedRows(m_levelList, move))
        save();
}

void TLevelListPanel::beginRowDrag()
{
    m_draggedRow = m_levelList->currentIndex();
    m_levelList->beginDrag();
}

void TLevelListPanel::insertDroppedRow(const QPoint &pos, const QByteArray &entry)
{
    m_levelList->insertRow(m_levelList->dropRow(pos), levelEntryRow(entry));
}

void TLevelListPanel::copyDraggedRow(const QPoint &pos)
{
    if (!m_draggedRow.isValid())
        return;
    // Nothing is written until the drag's end has removed the dragged row:
    // the file never holds it twice. The drop and the end are one step.
    m_history.beginMove();
    insertDroppedRow(pos, m_levelList->rows()->bytes(m_draggedRow.row()));
    m_rowCopied = true;
}

void TLevelListPanel::endRowDrag(bool droppedHere)
{
    const auto moved = qScopeGuard([this] { m_history.endMove(); });
    const QPersistentModelIndex dragged = std::exchange(m_draggedRow, QPersistentModelIndex());
    const bool copied = std::exchange(m_rowCopied, false);
    if (droppedHere && copied && dragged.isValid()) {
        m_levelList->rows()->removeRows(dragged.row(), 1);
        save();
        return;
    }
    save(TEditHistory::TSave::IfChanged);
}

TEditView TLevelListPanel::captureView() const
{
    TEditView view;
    view.gameMode = selectedGameMode();
    view.selected = m_levelList->selectedRowNumbers();
    view.current = m_levelList->currentRow();
    view.scroll = m_levelList->verticalScrollBar()->value();
    // A list that is off shows no level list, or only part of one.
    view.rowsKnown = m_levelList->isEnabled();
    if (view.rowsKnown)
        view.rows = m_levelList->rows()->allBytes();
    return view;
}

void TLevelListPanel::showDocument(const TEditView &view, TRows rows)
{
    QByteArrayList names;
    document()->sectionNames(names);
    setGameModes(m_gameModeBox, names);
    if (m_gameModeBox->count() == 0) {
        showFirstGameMode();
        return;
    }
    const int index = gameModeIndex(m_gameModeBox, view.gameMode);
    enableControls(TControls::Editable);
    m_gameModeBox->setCurrentIndex(std::max(index, 0));
    if (rows == TRows::Known && index >= 0 && view.rowsKnown) {
        showRows(view.rows);
        m_levelList->setEnabled(canHoldLevelList(view.gameMode));
        noteHiddenEntries(view.rows.size());
    } else {
        loadLevelList();
    }
    if (index < 0)
        return;
    if (rows == TRows::Followed)
        restoreSelection(followView(view, m_levelList->rows()->allBytes()));
    else
        restoreSelection(view);
}

// Changes only the rows that differ, so that after an undo most of a long
// list stays as it is, and a row that stays keeps its place in the model
// (a drag follows the row it started from).
void TLevelListPanel::showRows(const TPackedBytes &rows)
{
    // Past this, the rows between the common start and end are replaced
    // whole rather than compared pair by pair.
    constexpr qsizetype MaxCompared = 4 * 1024 * 1024;
    qsizetype head = 0;
    qsizetype tail = 0;
    QList<TEditHunk> hunks;
    {
        // Let go of the shown rows before they change: a copy still held
        // would have the list copy them all.
        const TPackedBytes shown = m_levelList->rows()->allBytes();
        const qsizetype common = std::min(shown.size(), rows.size());
        while (head < common && shown.at(head) == rows.at(head))
            ++head;
        while (tail < common - head && shown.at(shown.size() - 1 - tail) == rows.at(rows.size() - 1 - tail))
            ++tail;
        const qsizetype removed = shown.size() - head - tail;
        const qsizetype added = rows.size() - head - tail;
        if (removed > 0 && added > 0 && removed * added <= MaxCompared) {
            QList<QByteArray> shownMiddle;
            QList<QByteArray> newMiddle;
            for (qsizetype i = head; i < shown.size() - tail; ++i)
                shownMiddle.append(shown.at(i).toByteArray());
            for (qsizetype i = head; i < rows.size() - tail; ++i)
                newMiddle.append(rows.at(i).toByteArray());
            hunks = diffSequences(shownMiddle, newMiddle);
        } else {
            hunks.append({0, removed, 0, added});
        }
    }
    // From the bottom up, so that the places of the hunks above stay.
    for (auto hunk = hunks.crbegin(); hunk != hunks.crend(); ++hunk) {
        const int at = int(head + hunk->baseBegin);
        m_levelList->rows()->removeRows(at, int(hunk->baseEnd - hunk->baseBegin));
        const qsizetype first = head + hunk->changedBegin;
        const qsizetype count = hunk->changedEnd - hunk->changedBegin;
        // All the rows anew: the list shares them with whoever gave them.
        if (count == rows.size()) {
            m_levelList->rows()->insertLevelEntries(at, rows);
            continue;
        }
        TPackedBytes added;
        added.append(rows, first, count);
        m_levelList->rows()->insertLevelEntries(at, added);
    }
}

void TLevelListPanel::restoreSelection(const TEditView &view)
{
    TDragListBox *list = m_levelList;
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

bool TLevelListPanel::keepPendingChange(const QByteArray &path)
{
    return askYesNo(m_window, programTitle(),
                    tr("\"%1\" was changed by another program, and your last change could not be "
                       "written to it.\nDo you want to keep your change? (No takes the file as "
                       "it is now.)")
                        .arg(displayText(path)));
}

bool TLevelListPanel::confirmRewrite(const QByteArray &path)
{
    return askYesNo(m_window, programTitle(),
                    tr("\"%1\" was removed or emptied by another program.\nDo you want it to be written again, "
                       "holding what it last held with this step undone or redone?")
                        .arg(displayText(path)));
}

bool TLevelListPanel::confirmWriteEmptied(const QByteArray &path)
{
    return askYesNo(m_window, programTitle(),
                    tr("\"%1\" was emptied by another program.\nDo you want it to be written again, "
                       "holding what it last held with your change? (No leaves it empty.)")
                        .arg(displayText(path)));
}

namespace {

// "CTF", "Race" as a list for a message.
QString gameModeList(const QByteArrayList &names)
{
    QStringList shown;
    for (const QByteArray &name : names) {
        shown.append(name.isNull() ? TLevelListPanel::tr("the lines before the first game mode")
                                   : QStringLiteral("\"%1\"").arg(displayText(name)));
    }
    return shown.join(QStringLiteral(", "));
}

} // namespace

bool TLevelListPanel::confirmPartialUndo(const QByteArray &path, const QByteArrayList &names)
{
    return askYesNo(m_window, programTitle(),
                    tr("\"%1\" holds more than one game mode named %2, so which of them this step changed "
                       "cannot be told; they stay as the file holds them.\nDo you want the rest of the step "
                       "to be undone or redone?")
                        .arg(displayText(path), gameModeList(names)));
}

void TLevelListPanel::tellKeptOutsideChange(const QByteArray &path, const QByteArrayList &names)
{
    showError(m_window, programTitle(),
              tr("The step could not be undone or redone in %1: another program changed the same levels "
                 "in \"%2\", and its version stays.")
                  .arg(gameModeList(names), displayText(path)));
}

bool TLevelListPanel::isBusy() const
{
    return m_draggedRow.isValid() || QApplication::activeModalWidget()
        || QApplication::mouseButtons() != Qt::NoButton;
}

bool TLevelListPanel::runGuarded(const std::function<void()> &work)
{
    return vantorel::runGuarded(m_window, work);
}

} // namespace vantorel
