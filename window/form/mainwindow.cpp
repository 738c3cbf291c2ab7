#include "window/form/mainwindow.h"
#include "ui_mainwindow.h"

#include "storage/filesystem.h"
#include "window/form/accessibleinterfaces.h"
#include "window/form/anchorlayout.h"
#include "window/form/errorguard.h"
#include "window/form/filebrowserpanel.h"
#include "window/form/freedmemory.h"
#include "window/form/fitcombo.h"
#include "window/form/gamefolderwatch.h"
#include "window/form/levellistpanel.h"
#include "window/form/linklabel.h"
#include "window/form/listcommands.h"
#include "window/form/programsettings.h"
#include "window/form/returnclick.h"
#include "window/form/windowactions.h"
#include "window/rows/rowmoves.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QScreen>
#include <QStyle>
#include <QUrl>

#include <algorithm>

// Resources of a static library are registered by hand, outside any namespace.
static void initFormResources()
{
    Q_INIT_RESOURCE(form);
}

namespace vantorel {

namespace {

// The author's page, opened from the header's link.
constexpr char AuthorPage[] = "https://www.example.com/users/tarvo";

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::MainWindow>())
    , m_settings(std::make_unique<TProgramSettings>())
{
    initFormResources();
    installAccessibleInterfaces();
    ui->setupUi(this);
    fitComboToItems(ui->CBFilter, ui->EFilter);
    // Panels first: each takes its children's places in the form as they
    // are, before the window's layout resizes the panels.
    for (QWidget *panel : {ui->PHeader, ui->PFerroxDir, ui->PFileBrowser, ui->PList, ui->PControls})
        new TAnchorLayout(panel);
    m_layout = new TAnchorLayout(this);
    m_layout->realign();
    m_browser = new TFileBrowserPanel(ui->CBFilter, ui->EFilter, ui->LBFileBrowser);
    m_levels = new TLevelListPanel(this, ui->CBSection, ui->LBLevelList, ui->BAdd, ui->BRemove);
    m_folderWatch = new TGameFolderWatch([this] { return m_levels->isBusy(); }, this);
    connectHandlers();
}

MainWindow::~MainWindow() = default;

void MainWindow::setSettingsPath(const QString &path)
{
    m_settings->setPath(path);
}

void MainWindow::setStartDirectory(const QByteArray &dir)
{
    m_startDirectory = dir;
}

void MainWindow::openDirectory(const QByteArray &dir)
{
    // What onDirectoryChosen does, keeping the bytes of the path.
    runHandler([&] {
        ui->DEFerroxDir->setPath(dir);
        onDirectoryEdited();
    });
}

TEditHistory *MainWindow::editHistory() const
{
    return &m_levels->history();
}

void MainWindow::connectHandlers()
{
    connect(ui->DEFerroxDir, &TDirectoryEdit::editingDone, this, guarded(&MainWindow::onDirectoryEdited));
    connect(ui->DEFerroxDir, &TDirectoryEdit::acceptDirectory, this,
            guarded(&MainWindow::onDirectoryChosen));
    connect(m_folderWatch, &TGameFolderWatch::removed, this, guarded(&MainWindow::onGameFolderRemoved));
    connect(m_folderWatch, &TGameFolderWatch::restored, this, guarded(&MainWindow::onGameFolderRestored));
    // activated: a choice of the user, not a selection made by the program.
    connect(ui->CBFilter, &QComboBox::activated, this, guarded(&MainWindow::onBrowserOrderChanged));
    connect(ui->CBSection, &QComboBox::activated, this, guarded(&MainWindow::onGameModeChanged));
    connect(ui->EFilter, &QLineEdit::textChanged, this, guarded(&MainWindow::onFilterTextChanged));
    connect(ui->BAdd, &QPushButton::clicked, this, guarded(&MainWindow::onAddGameModeClicked));
    connect(ui->BRemove, &QPushButton::clicked, this, guarded(&MainWindow::onRemoveGameModeClicked));
    connect(ui->BAddSel, &QPushButton::clicked, this, guarded(&MainWindow::onAddSelectedClicked));
    connect(ui->BAddAll, &QPushButton::clicked, this, guarded(&MainWindow::onAddAllClicked));
    for (QPushButton *button : {ui->BAdd, ui->BRemove, ui->BAddSel, ui->BAddAll})
        TReturnClick::install(button);

    connect(ui->LBFileBrowser, &TDragListBox::mouseDown, this, guarded(&MainWindow::onFileBrowserPressed));
    connect(ui->LBLevelList, &TDragListBox::mouseDown, this, guarded(&MainWindow::onLevelListPressed));
    connect(ui->LBLevelList, &TDragListBox::dragOver, this, guarded(&MainWindow::onLevelListDragOver));
    connect(ui->LBLevelList, &TDragListBox::dragDrop, this, guarded(&MainWindow::onLevelListDropped));
    connect(ui->LBLevelList, &TDragListBox::endDrag, this, guarded(&MainWindow::onLevelListDragEnded));
    connect(ui->LBLevelList, &TDragListBox::keyDown, this, guarded(&MainWindow::onLevelListKeyPressed));

    connect(ui->LTarvo, &TLinkLabel::clicked, this, guarded(&MainWindow::onAuthorLinkClicked));

    connectActions();
}

void MainWindow::connectActions()
{
    m_actions = new TWindowActions(this, ui->LBLevelList, ui->LBFileBrowser, ui->DEFerroxDir, ui->CBSection);
    TEditHistory *history = editHistory();
    m_actions->followHistory(history);
    connect(m_actions->undo, &QAction::triggered, this, [this, history] { runHandler([history] { history->undo(); }); });
    connect(m_actions->redo, &QAction::triggered, this, [this, history] { runHandler([history] { history->redo(); }); });

    const auto move = [this](QAction *action, TRowMove where) {
        connect(action, &QAction::triggered, this,
                [this, where] { guarded(&MainWindow::onMoveRowsRequested)(where); });
    };
    move(m_actions->moveUp, TRowMove::Up);
    move(m_actions->moveDown, TRowMove::Down);
    move(m_actions->moveToTop, TRowMove::ToTop);
    move(m_actions->moveToBottom, TRowMove::ToBottom);
    // The menu's Remove is the Delete key.
    connect(m_actions->remove, &QAction::triggered, this,
            [this] { guarded(&MainWindow::onLevelListKeyPressed)(Qt::Key_Delete, Qt::NoModifier); });
    // A double-click or Return on a browser row, and the browser's menu,
    // do what ">" and ">>" do.
    connect(ui->LBFileBrowser, &QAbstractItemView::activated, this, guarded(&MainWindow::onAddSelectedClicked));
    connect(m_actions->addSelected, &QAction::triggered, this, guarded(&MainWindow::onAddSelectedClicked));
    connect(m_actions->addAll, &QAction::triggered, this, guarded(&MainWindow::onAddAllClicked));
    // Cut, copy, paste, find, the orders and the game-mode commands.
    new TListCommands(this, m_actions, m_levels, m_browser, ui->CBSection,
                      [this](const std::function<void()> &handler) { return runHandler(handler); });
}

bool MainWindow::runHandler(const std::function<void()> &handler)
{
    const TEditHistory::TAction action(*editHistory());
    return runGuarded(this, handler);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown by the program the first time; not a restore from the task bar.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    centreOnScreen();
    guarded(&MainWindow::onFirstShown)();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A close handler that failed, or kept a document open, keeps the
    // window open.
    m_keepOpen = false;
    event->setAccepted(guarded(&MainWindow::onClose)() && !m_keepOpen);
}

// Qt also sends one when the window is first shown, so the side panels
// start out equal.
void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    guarded(&MainWindow::onResize)();
}

void MainWindow::centreOnScreen()
{
    setGeometry(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size(),
                                    screen()->availableGeometry()));
}

void MainWindow::onFirstShown()
{
    m_settings->open(this);
    const QByteArray dir = m_startDirectory.isNull() ? m_settings->startDirectory() : m_startDirectory;
    if (dir != ui->DEFerroxDir->path())
        ui->DEFerroxDir->setPath(dir);
    // The directory's "LevelList.ini" is opened by the switch below, which
    // would close and reopen it at once.
    onDirectoryEdited();
}

void MainWindow::onClose()
{
    // A document whose last write fails and whose change the user keeps
    // stays open, so that closing again retries it; the other one is
    // closed all the same. Neither writes over what another program wrote
    // since (TDiskBaseline).
    if (!m_settings->close(this))
        m_keepOpen = true;
    if (!m_levels->closeDocument())
        m_keepOpen = true;
}

// The two side panels share the width equally; the middle panel takes the
// rest, and its two buttons sit on the window's middle line. Vertically the
// form leaves the buttons unanchored: they move by half the height change.
void MainWindow::onResize()
{
    const int half = width() / 2;
    const int side = std::max(0, half - 20);
    ui->PFileBrowser->resize(side, ui->PFileBrowser->height());
    ui->PList->resize(side, ui->PList->height());
    m_layout->realign();
    ui->BAddSel->move(half - ui->PControls->x() - ui->BAddSel->width() / 2, ui->BAddSel->y());
    ui->BAddAll->move(ui->BAddSel->x(), ui->BAddAll->y());
}

void MainWindow::onAuthorLinkClicked()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(AuthorPage)));
}

void MainWindow::onDirectoryEdited()
{
    const QByteArray dir = ui->DEFerroxDir->path();
    if (dir == m_gameFolder)
        return;
    m_gameFolder = dir;
    m_levels->setGameFolder(dir);
    const bool exists = fs::directoryExists(dir);
    m_folderWatch->follow(dir, exists);
    if (exists)
        switchDirectory();
    else
        showMissingFolder();
}

void MainWindow::onDirectoryChosen(const QString &value)
{
    ui->DEFerroxDir->setText(value);
    onDirectoryEdited();
}

// Shown as a folder that does not exist. Its document stays open, with
// any change of the user's that could not be written, for its return.
void MainWindow::onGameFolderRemoved()
{
    showMissingFolder();
}

// Taken in as when the folder is applied.
void MainWindow::onGameFolderRestored()
{
    switchDirectory();
}

void MainWindow::onBrowserOrderChanged()
{
    m_browser->refresh(m_gameFolder);
}

void MainWindow::onFilterTextChanged()
{
    m_browser->refresh(m_gameFolder);
}

void MainWindow::onFileBrowserPressed(Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &)
{
    if (button == Qt::LeftButton)
        m_browser->pressed();
}

void MainWindow::onGameModeChanged()
{
    m_levels->loadLevelList();
}

void MainWindow::onAddGameModeClicked()
{
    m_levels->addGameMode();
}

void MainWindow::onRemoveGameModeClicked()
{
    m_levels->removeGameMode();
}

void MainWindow::onAddSelectedClicked()
{
    addBrowserRows(true);
}

void MainWindow::onAddAllClicked()
{
    addBrowserRows(false);
}

void MainWindow::onLevelListPressed(Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &)
{
    if (button == Qt::LeftButton && ui->LBLevelList->currentRow() != -1)
        m_levels->beginRowDrag();
}

void MainWindow::onLevelListDragOver(QObject *source, const QPoint &, bool *accept)
{
    *accept = (source == ui->LBFileBrowser || source == ui->LBLevelList) && m_levels->isEditable();
}

void MainWindow::onLevelListDropped(QObject *source, const QPoint &pos)
{
    if (source == ui->LBFileBrowser) {
        if (!m_browser->hasCurrentRow())
            return;
        m_levels->insertDroppedRow(pos, m_browser->currentEntry(m_gameFolder));
    } else if (source == ui->LBLevelList) {
        // A move is written once, at the end of the drag.
        m_levels->copyDraggedRow(pos);
        return;
    }
    m_levels->save();
}

void MainWindow::onLevelListDragEnded(QObject *target)
{
    m_levels->endRowDrag(target == ui->LBLevelList);
}

void MainWindow::onLevelListKeyPressed(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Delete && ui->LBLevelList->currentRow() != -1)
        m_levels->removeSelectedRows();
}

void MainWindow::onMoveRowsRequested(TRowMove move)
{
    m_levels->moveSelectedRows(move);
}

// Applies an existing directory. Until it is through, the game-mode and
// level-list controls stay off (TLevelListPanel::lock). A settings file
// that cannot be written is reported, and the folder opened all the same.
void MainWindow::switchDirectory()
{
    m_levels->lock();
    m_settings->rememberDirectory(this, m_gameFolder);
    m_browser->refresh(m_gameFolder);
    returnFreedMemory();
    if (m_levels->reopen())
        m_levels->showGameModes();
}

void MainWindow::showMissingFolder()
{
    m_levels->showMissingFolder();
    m_browser->clear();
}

void MainWindow::addBrowserRows(bool selectedOnly)
{
    if (m_browser->isEmpty() || !m_levels->isEditable())
        return;
    m_levels->appendRows([&](std::vector<TRow> &rows) { m_browser->makeLevelRows(selectedOnly, m_gameFolder, rows); });
}

} // namespace vantorel
