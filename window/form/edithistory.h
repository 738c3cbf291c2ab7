#pragma once

#include "storage/diskbaseline.h"
#include "storage/packedbytes.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QUndoStack>

#include <functional>
#include <memory>

class QAction;

namespace vantorel {

class MainWindow;
class TFileWatch;
class TIniDocument;

// What the window shows of "LevelList.ini" at one moment.
struct TEditView
{
    QByteArray gameMode; // null when none is selected
    QList<int> selected; // rows of the level list
    int current = -1;
    int scroll = 0;
    // The rows, when the list showed the game mode's whole level list.
    TPackedBytes rows;
    bool rowsKnown = false;
};

// The way back for every change the editor writes to "LevelList.ini", and
// the guard against overwriting what other programs write to it.
//
// The window writes the file only through write(), so every route that
// changes it (the buttons, drops, moves, Delete, a new or removed game
// mode, ...) becomes one undo step holding the file's exact bytes before
// and after, with the window's view of each. Undo and redo put those bytes
// back; when another program changed the file since, only the step's own
// change is put onto what the file holds now. A change made outside is
// taken in as soon as it is seen, without a question, unless a change of
// the editor's own could not be written: then the user chooses.
//
// The history belongs to one game folder and lasts while the window is
// open: at most MaxSteps steps and about MaxBytes of file content, the
// oldest going first.
class TEditHistory : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxSteps = 100;
    static constexpr qsizetype MaxBytes = 64 * 1024 * 1024;

    explicit TEditHistory(MainWindow *window);
    ~TEditHistory() override;

    const QUndoStack *stack() const { return &m_stack; }
    // Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y. Both belong to the window.
    QAction *undoAction() const { return m_undoAction; }
    QAction *redoAction() const { return m_redoAction; }

    // Opens the "LevelList.ini" at `path` and watches it; the history
    // starts afresh for another file. Throws TFileError.
    std::unique_ptr<TIniDocument> open(const QByteArray &path);
    // The document's last write before it is freed (see TDiskBaseline).
    void close();
    // Runs `change`, which changes the document and writes it; the write
    // becomes a step when it changed a byte of the file.
    void write(const std::function<void(TIniDocument &doc)> &change);
    // Throw TFileError when the file cannot be written; the step then
    // stays where it is.
    void undo();
    void redo();

    // Looks at the file now, as when the watch tells of a change: takes in
    // another program's change, asking first when a change of ours could
    // not be written.
    void takeInOutsideChange();

    // Every handler of the window is one action: what it writes is one
    // step, and the view at its start is the step's view before.
    class TAction
    {
    public:
        explicit TAction(TEditHistory &history);
        ~TAction();
        Q_DISABLE_COPY_MOVE(TAction)

    private:
        TEditHistory &m_history;
    };
    // The drop and the end of a drag within the level list are one step.
    void beginMove();
    void endMove();

private:
    class TStep;

    void writeChecked(const std::function<void(TIniDocument &doc)> &change);
    void beginAction();
    void endAction();
    void updateActions();
    TEditView captureView();
    TPackedBytes shownRows() const;
    // Shows the document with `view`'s game mode (the first when it is
    // gone). With `knownRows`, view.rows are that game mode's rows in the
    // document, and the list takes them without reading a level file.
    void showDocument(const TEditView &view, bool knownRows);
    void showRows(const TPackedBytes &rows);
    void showReloaded(const TEditView &view, const TIniDocument &before);
    void restoreSelection(const TEditView &view);
    bool usable() const;
    QByteArray path() const;
    // Puts the file from `from` to `to`: exactly, or by the change between
    // them when another program changed the file.
    void apply(const TFileSnapshot &from, const TFileSnapshot &to, const TEditView &view);
    const TStep *top() const;
    void diskNoticed();
    bool keepPendingChange() const;
    void trim();
    qsizetype storedBytes() const;

    MainWindow *m_window;
    QUndoStack m_stack;
    QAction *m_undoAction;
    QAction *m_redoAction;
    TFileWatch *m_watch;
    TDiskBaseline m_baseline;
    QByteArray m_path;

    int m_depth = 0;
    TEditView m_actionView;  // at the start of the running action
    TEditView m_pendingView; // before the change that could not be written
    bool m_stepMade = false; // by the running action
    bool m_refresh = false;  // the running action took in an outside change
    bool m_diskNoticed = false;
    int m_moveId = -1;
    int m_lastMoveId = 0;
};

} // namespace vantorel
