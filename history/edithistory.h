#pragma once

#include "storage/diskbaseline.h"
#include "storage/packedbytes.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace vantorel {

class TFileWatch;
class TIniDocument;

// What the window shows of "LevelList.ini" at one moment. The history keeps
// it with each step and hands it back; only the window reads it.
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

// `view` with its selection and current row moved to where the same rows
// stand in `rows`, the rows now shown after another program's change: a row
// is found again by its text and by which of the rows with that text it
// was.
TEditView followView(const TEditView &view, const TPackedBytes &rows);

// What the history needs of the window that shows its document.
class THistoryWindow
{
public:
    // How showDocument gets the rows of the game mode it shows.
    enum class TRows {
        Known,   // the view's own rows are the game mode's rows in the document
        Read,    // read from the document (and the level files)
        Followed // read, and the view's selection follows its rows (followView)
    };

    virtual ~THistoryWindow() = default;
    // What the window shows now.
    virtual TEditView captureView() const = 0;
    // Shows the history's document with `view`'s game mode (the first when
    // it is gone), its rows, selection and scroll position.
    virtual void showDocument(const TEditView &view, TRows rows) = 0;
    // Asks whether a change that could not be written is kept, now that
    // another program changed the file at `path` too.
    virtual bool keepPendingChange(const QByteArray &path) = 0;
    // Asks whether an undo or redo may write the file at `path` anew, now
    // that another program removed or emptied it.
    virtual bool confirmRewrite(const QByteArray &path) = 0;
    // Asks whether a change is written to the file at `path` that another
    // program emptied, holding all the user had with the change; false
    // leaves the file empty.
    virtual bool confirmWriteEmptied(const QByteArray &path) = 0;
    // Asks whether an undo or redo goes on where it can, leaving the game
    // modes `names` as the file holds them: several sections there share
    // one of these names, so which of them the step changed is unclear.
    virtual bool confirmPartialUndo(const QByteArray &path, const QByteArrayList &names) = 0;
    // Tells that an undo or redo left the game modes `names` (a null name:
    // the lines before the first one) as another program changed them.
    virtual void tellKeptOutsideChange(const QByteArray &path, const QByteArrayList &names) = 0;
    // Whether the user is in the middle of something (a drag, a dialog, a
    // pressed mouse button) that holds rows a reload would replace.
    virtual bool isBusy() const = 0;
    // Runs `work` behind the window's error guard; false when it failed.
    virtual bool runGuarded(const std::function<void()> &work) = 0;
    // The game folder the window shows.
    virtual QByteArray gameFolder() const = 0;
};

// The way back for every change the editor writes to "LevelList.ini", and
// the guard against overwriting what other programs write to it. It owns
// the document the window shows.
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
// The steps are a plain list and an index: a step's work (writing the file,
// which may fail) is done before the index moves, so a failed undo leaves
// the step where it is. The history belongs to one game folder and lasts
// while the window is open: at most MaxSteps steps and about MaxBytes of
// file content, the oldest going first.
class TEditHistory : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxSteps = 100;
    static constexpr qsizetype MaxBytes = 64 * 1024 * 1024;

    explicit TEditHistory(THistoryWindow &window, QObject *parent = nullptr);
    ~TEditHistory() override;

    // The document of the open "LevelList.ini"; null when none is open.
    TIniDocument *document() const { return m_document.get(); }

    // Opens the "LevelList.ini" at `path` and watches it; the history
    // starts afresh for another file. Throws TFileError.
    void open(const QByteArray &path);
    // The document's last write before it is dropped (see TDiskBaseline).
    // Throws TFileError.
    void close();
    // Lets go of the document.
    void drop();
    // Runs `change`, which changes the document and writes it; the write
    // becomes a step when it changed a byte of the file.
    void write(const std::function<void(TIniDocument &doc)> &change);
    // Writes `rows` (level entries) as the level list of `mode`. When
    // another program changed that level list since the window showed it
    // at the start of the action, the edit of the shown rows is put onto
    // the other program's rows instead, unless both changed the same rows
    // (then the shown rows win, and undo gives back the other program's);
    // the window is then shown what was written.
    // With TSave::IfChanged nothing is written when the file holds what
    // the write would leave there (the game mode's section included, last).
    enum class TSave { Always, IfChanged };
    void writeLevelList(const QByteArray &mode, const TPackedBytes &rows, TSave when = TSave::Always);
    // Throw TFileError when the file cannot be written (its folder gone
    // included) or read; the step then
    // stays where it is. When another program changed the file since, only
    // the step's own change is taken back (or done again): the game modes
    // both changed in the same place keep the other program's version. A
    // file removed or emptied is written again only if the user says so, a
    // folder or other non-file in its place never.
    void undo();
    void redo();

    // The steps kept, and how many of them are done (the rest can be redone).
    int count() const { return int(m_steps.size()); }
    int index() const { return m_index; }
    bool canUndo() const;
    bool canRedo() const;

    // Told of every content of the file that the history read at open or
    // wrote (a change, an undo or redo, the last write at the close), with
    // the file's path; so the versions of the file can outlive the window.
    // It must not throw.
    using TRecorder = std::function<void(const QByteArray &path, const QByteArray &bytes)>;
    void setRecorder(TRecorder recorder) { m_recorder = std::move(recorder); }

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
    // The window shows the level list of `mode` anew. The view taken at the
    // start of the running action lets go of the rows of another game
    // mode, which the action can no longer write: a switch between two
    // long level lists holds only one of them.
    void showingLevelList(const QByteArray &mode);

    // The drop and the end of a drag within the level list are one step.
    // Actions up to endMove start from the view at the start of the action
    // that began the move: the move's write is checked against another
    // program's change from the rows shown before the drop.
    void beginMove();
    void endMove();

signals:
    // canUndo() or canRedo() may have changed.
    void stateChanged();
    // close() is through: the last content is written and recorded.
    void closed();

private:
    struct TStep
    {
        TFileSnapshot before;
        TFileSnapshot after;
        // What the step's change was made on (see TDiskBaseline::TWrite).
        TFileSnapshot base;
        TEditView viewBefore;
        TEditView viewAfter;
        int moveId = -1;
    };

    void resolvePendingChange();
    void writeChecked(const std::function<void(TIniDocument &doc, bool tookIn)> &change);
    void push(TStep step, bool joinable);
    void beginAction();
    void endAction();
    void showReloaded(const TEditView &view, const TIniDocument &before);
    void showRead();
    void checkFolder() const;
    bool usable() const;
    // Puts the file that held `expected` to `target`: exactly when it
    // still does, otherwise by the change from `mergeFrom` to `mergeTo`.
    // False when the user chose to leave the file alone.
    bool apply(const TFileSnapshot &expected, const TFileSnapshot &target, const TFileSnapshot &mergeFrom,
               const TFileSnapshot &mergeTo, const TEditView &view);
    bool takeInUnapplied(const TFileSnapshot &onDisk, const QByteArrayList &conflicts);
    void diskNoticed();
    void trim();
    qsizetype storedBytes() const;
    void record(const TFileSnapshot &content) const;

    THistoryWindow &m_window;
    std::unique_ptr<TIniDocument> m_document;
    std::vector<TStep> m_steps;
    int m_index = 0;
    TFileWatch *m_watch;
    TDiskBaseline m_baseline;
    QByteArray m_path;
    TRecorder m_recorder;

    int m_depth = 0;
    TEditView m_actionView;  // at the start of the running action
    TEditView m_moveView;    // at the start of the running move
    TEditView m_pendingView; // before the change that could not be written
    bool m_stepMade = false; // by the running action
    bool m_refresh = false;  // the running action took in an outside change
    // The running action wrote nothing onto a file found emptied: the rows
    // shown are not the document's.
    bool m_reread = false;
    bool m_diskNoticed = false;
    // The file as another program left it could not be read, and was told of.
    bool m_unreadableTold = false;
    int m_moveId = -1;
    int m_lastMoveId = 0;
};

} // namespace vantorel
