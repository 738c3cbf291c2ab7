#pragma once

#include "history/edithistory.h"

#include <QByteArray>
#include <QObject>
#include <QPersistentModelIndex>

#include <functional>
#include <vector>

class QComboBox;
class QPoint;
class QPushButton;
class QWidget;

namespace vantorel {

class TDragListBox;
class TIniDocument;
class TLevelListNotice;
enum class TRowMove;
struct TRow;

// The right-hand panel: the game-mode box, the level list of the selected
// game mode, and "+" and "-". It shows the history's document and writes
// every change through the history, so each write is one undo step. A
// notice above the list tells of the entries of the game mode that its
// rows leave out, until a save drops them.
class TLevelListPanel : public QObject, public THistoryWindow
{
    Q_OBJECT

public:
    TLevelListPanel(QWidget *window, QComboBox *gameModeBox, TDragListBox *levelList, QPushButton *addButton,
                    QPushButton *removeButton);

    TEditHistory &history() { return m_history; }
    TIniDocument *document() const { return m_history.document(); }
    TDragListBox *levelList() const { return m_levelList; }

    void setGameFolder(const QByteArray &dir) { m_folder = dir; }
    QByteArray gameFolder() const override { return m_folder; }
    // Null when no game mode is selected (or the box holds only its notice).
    QByteArray selectedGameMode() const;
    bool isEditable() const;

    // While another folder is being applied: every control off and empty,
    // so that a switch that fails partway never lets edits of one folder
    // reach another's file.
    void lock();
    // The game folder is gone: the controls off and the box's notice.
    void showMissingFolder();
    // Opens the folder's "LevelList.ini" after closing the previous one.
    // False when the last write of the previous one failed and the user
    // keeps that change: it stays open for a later switch or the close.
    bool reopen();
    // The last write of the document, then lets it go; false when that
    // failed and the user keeps the change.
    bool closeDocument();
    // Fills the game-mode box from the document and shows the first game
    // mode, or leaves the list off when there is none.
    void showGameModes();
    // Shows the selected game mode's level list.
    void loadLevelList();

    // The "+" and "-" buttons.
    void addGameMode();
    void removeGameMode();

    // Writes the shown rows as the selected game mode's level list; an edit
    // of rows another program changed meanwhile goes onto its rows. With
    // IfChanged nothing is written when the file's bytes would stay.
    void save(TEditHistory::TSave when = TEditHistory::TSave::Always);
    // Writes `bytes` as the whole file, exactly (an earlier version taken
    // back), and shows it: the game mode shown stays when it is there, and
    // the selection follows its rows.
    void writeWholeFile(const QByteArray &bytes);
    // Appends the rows `make` makes, then saves; rows made before `make`
    // failed stay, unsaved.
    void appendRows(const std::function<void(std::vector<TRow> &rows)> &make);
    void removeSelectedRows();
    void moveSelectedRows(TRowMove move);

    // A drag of the current row, and what a drop does: a row from
    // elsewhere goes just after the row under `pos` (or last); the dragged
    // row is copied there, and the drag's end removes it where it was and
    // writes the rows shown, once for the whole move. A drag that ends
    // anywhere else writes the rows shown only when that changes the file.
    void beginRowDrag();
    void insertDroppedRow(const QPoint &pos, const QByteArray &entry);
    void copyDraggedRow(const QPoint &pos);
    void endRowDrag(bool droppedHere);

    // THistoryWindow
    TEditView captureView() const override;
    void showDocument(const TEditView &view, TRows rows) override;
    bool keepPendingChange(const QByteArray &path) override;
    bool confirmRewrite(const QByteArray &path) override;
    bool confirmWriteEmptied(const QByteArray &path) override;
    bool confirmPartialUndo(const QByteArray &path, const QByteArrayList &names) override;
    void tellKeptOutsideChange(const QByteArray &path, const QByteArrayList &names) override;
    bool isBusy() const override;
    bool runGuarded(const std::function<void()> &work) override;

private:
    // The one place that sets which controls are on.
    enum class TControls { Off, NoGameMode, Editable };
    void enableControls(TControls controls);
    void showFirstGameMode();
    void showRows(const TPackedBytes &rows);
    // Tells of the entries the `shownRows` rows, read from the document,
    // leave out of the game mode shown.
    void noteHiddenEntries(qsizetype shownRows);
    void restoreSelection(const TEditView &view);

    QWidget *m_window;
    QComboBox *m_gameModeBox;
    TDragListBox *m_levelList;
    QPushButton *m_addButton;
    QPushButton *m_removeButton;
    TLevelListNotice *m_notice;
    QByteArray m_folder;
    // The level-list row a drag started from, until that drag ends.
    QPersistentModelIndex m_draggedRow;
    // The drop copied the dragged row: the drag's end removes the row itself.
    bool m_rowCopied = false;
    TEditHistory m_history;
};

} // namespace vantorel
