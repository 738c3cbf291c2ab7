#pragma once

#include <QByteArray>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class MainWindow;
}

namespace vantorel {

class TAnchorLayout;
class TEditHistory;
class TFileBrowserPanel;
class TGameFolderWatch;
class TLevelListPanel;
class TProgramSettings;
class TWindowActions;
enum class TRowMove;

// The main window. Its controls come from the form (mainwindow.ui); their
// places follow the form's alignment and anchors (TAnchorLayout). The
// window owns its panels: the file browser (TFileBrowserPanel), the level
// list with its game modes and history (TLevelListPanel) and the settings
// file (TProgramSettings); its handlers pass each event on to them. Every
// handler runs behind the error guard (runGuarded), so no exception reaches
// Qt's event loop.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Where the settings file is; by default beside the executable, or in
    // the user's configuration folder when that cannot be written. Set
    // before the window is first shown.
    void setSettingsPath(const QString &path);

    // The game directory (its exact bytes) the window opens when first
    // shown, in place of the one the settings remember, which is then never
    // read. Set before the window is first shown.
    void setStartDirectory(const QByteArray &dir);
    // Opens the game directory `dir` (its exact bytes) as if the user had
    // picked it in the folder dialog. Call once the window is shown.
    void openDirectory(const QByteArray &dir);
    // Undo and redo of the changes written to "LevelList.ini".
    TEditHistory *editHistory() const;

protected:
    // Event handlers, each named after the event it handles. Virtual so that
    // tests can make one fail.
    virtual void onFirstShown();
    virtual void onClose();
    virtual void onResize();
    virtual void onAuthorLinkClicked();
    virtual void onDirectoryEdited();
    virtual void onDirectoryChosen(const QString &value);
    // The game folder shown was removed from outside, or is there again.
    virtual void onGameFolderRemoved();
    virtual void onGameFolderRestored();
    virtual void onBrowserOrderChanged();
    virtual void onFilterTextChanged();
    virtual void onFileBrowserPressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos);
    virtual void onGameModeChanged();
    virtual void onAddGameModeClicked();
    virtual void onRemoveGameModeClicked();
    virtual void onAddSelectedClicked();
    virtual void onAddAllClicked();
    virtual void onLevelListPressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos);
    // Sets *accept: whether a drag from `source` may drop here.
    virtual void onLevelListDragOver(QObject *source, const QPoint &pos, bool *accept);
    virtual void onLevelListDropped(QObject *source, const QPoint &pos);
    // The end of every drag that started from the level list, dropped or not;
    // `target` is the control it was dropped on, or null.
    virtual void onLevelListDragEnded(QObject *target);
    virtual void onLevelListKeyPressed(int key, Qt::KeyboardModifiers modifiers);
    // Alt+Up, Alt+Down, Alt+Home, Alt+End and the list's context menu.
    virtual void onMoveRowsRequested(TRowMove move);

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

private:
    bool runHandler(const std::function<void()> &handler);
    void connectHandlers();
    void connectActions();
    void centreOnScreen();

    void switchDirectory();
    void showMissingFolder();
    void addBrowserRows(bool selectedOnly);

    std::unique_ptr<Ui::MainWindow> ui;
    TAnchorLayout *m_layout = nullptr;
    bool m_shown = false;
    // Set by onClose when a document was kept open: the window stays.
    bool m_keepOpen = false;
    // The game folder shown, with its exact bytes.
    QByteArray m_gameFolder;
    // Null: the remembered directory.
    QByteArray m_startDirectory;

    std::unique_ptr<TProgramSettings> m_settings;
    TFileBrowserPanel *m_browser = nullptr;
    TLevelListPanel *m_levels = nullptr;
    // Whether the game folder shown is there, as it comes and goes.
    TGameFolderWatch *m_folderWatch = nullptr;
    // Shortcuts and context menus.
    TWindowActions *m_actions = nullptr;
};

} // namespace vantorel
