#pragma once

#include "storage/diskbaseline.h"
#include "storage/packedbytes.h"
#include "ui_mainwindow.h"

#include <QByteArrayList>
#include <QPersistentModelIndex>
#include <QWidget>

#include <functional>
#include <memory>

namespace vantorel {

class TAnchorLayout;
class TEditHistory;
class TIniDocument;
class TWindowActions;
enum class TRowMove;

// The main window. Its controls come from the form (mainwindow.ui) as
// public members named like their object names; their places follow the
// form's alignment and anchors (TAnchorLayout). Every event handler runs
// behind the error guard (runGuarded), so no exception reaches Qt's event
// loop.
class MainWindow : public QWidget, public Ui::MainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Where the settings file is; by default beside the executable, or in
    // the user's configuration folder when that cannot be written. Set
    // before the window is first shown.
    void setSettingsPath(const QString &path);

    // Opens the game directory `dir` (its exact bytes) as if the user had
    // picked it in the folder dialog. Call once the window is shown.
    void openDirectory(const QByteArray &dir);
    // Undo and redo of the changes written to "LevelList.ini", with the
    // window's Undo and Redo actions.
    TEditHistory *editHistory() const { return m_history.get(); }

protected:
    // Event handlers, named after the control and the event. Virtual so that
    // tests can make one fail.
    virtual void FormShow();
    virtual void FormClose();
    virtual void FormResize();
    virtual void LTarvoClick();
    virtual void DEFerroxDirEditingDone();
    virtual void DEFerroxDirAcceptDirectory(const QString &value);
    virtual void CBFilterChange();
    virtual void EFilterChange();
    virtual void LBFileBrowserMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                        const QPoint &pos);
    virtual void CBSectionChange();
    virtual void BAddClick();
    virtual void BRemoveClick();
    virtual void BAddSelClick();
    virtual void BAddAllClick();
    virtual void LBLevelListMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                      const QPoint &pos);
    // Sets *accept: whether a drag from `source` may drop here.
    virtual void LBLevelListDragOver(QObject *source, const QPoint &pos, bool *accept);
    virtual void LBLevelListDragDrop(QObject *source, const QPoint &pos);
    // The end of every drag that started from LBLevelList, dropped or not;
    // `target` is the control it was dropped on, or null.
    virtual void LBLevelListEndDrag(QObject *target);
    virtual void LBLevelListKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Alt+Up, Alt+Down, Alt+Home, Alt+End and the list's context menu.
    virtual void LBLevelListMoveRows(TRowMove move);

    // What the handlers share.
    void RefreshFileBrowser();
    void UpdateDirectoryState(bool valid);
    bool GameModeExists(const QByteArray &name) const;
    void SaveLevelList();

    // A callable that runs `handler` behind the error guard; returns
    // whether the handler ran to its end.
    template <typename... Args>
    auto guarded(void (MainWindow::*handler)(Args...))
    {
        return [this, handler](Args... args) { return runHandler([&] { (this->*handler)(args...); }); };
    }

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TEditHistory;

    bool runHandler(const std::function<void()> &handler);
    void connectHandlers();
    void connectActions();
    void centreOnScreen();

    bool titleFirst() const;
    QByteArray selectedGameMode() const;
    QByteArray directoryText() const;
    void setDirectoryText(const QByteArray &dir);
    void openSettings();
    void switchDirectory();
    bool reopenLevelList();
    void loadLevelList();
    void addBrowserRows(bool selectedOnly);
    void deleteSelectedLevels();
    QString refusedGameModeName(const QByteArray &name) const;

    TAnchorLayout *m_layout = nullptr;
    bool m_shown = false;
    // Set by FormClose when a document was kept open: the window stays.
    bool m_keepOpen = false;
    QString m_settingsPath;

    // The editor's state, from the first show to the close. A document that
    // could not be read is null, and nothing uses it.
    std::unique_ptr<TIniDocument> SettingsIni;
    std::unique_ptr<TIniDocument> LevelListIni;
    QByteArray CurrentDir;
    TPackedBytes FileNames;
    TPackedBytes LevelTitles;

    // The directory text the program last showed, with its exact bytes.
    QByteArray m_shownDirectory;
    // The level-list row a drag started from, until that drag ends.
    QPersistentModelIndex m_draggedRow;
    // Shortcuts and context menus. Further level-list entries go to the top
    // of its menu: m_actions->levelListMenu->prependActions({undo, redo}).
    TWindowActions *m_actions = nullptr;

    // What the settings file held when last read or written.
    TDiskBaseline m_settingsOnDisk;
    std::unique_ptr<TEditHistory> m_history;
};

} // namespace vantorel
