#include "window/form/mainwindow.h"

#include "levels/levelfiles.h"
#include "storage/filesystem.h"
#include "storage/inidocument.h"
#include "levels/levellist.h"
#include "window/form/anchorlayout.h"
#include "levels/bytetext.h"
#include "window/form/dialogs.h"
#include "window/form/documentclose.h"
#include "window/form/edithistory.h"
#include "window/form/errorguard.h"
#include "window/form/fitcombo.h"
#include "window/form/gamemodebox.h"
#include "window/rows/listmenu.h"
#include "levels/listrows.h"
#include "window/rows/rowlistmodel.h"
#include "window/rows/rowmoves.h"
#include "window/form/settingspath.h"
#include "window/form/windowactions.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QUrl>

#include <algorithm>
#include <numeric>
#include <utility>

// Resources of a static library are registered by hand, outside any namespace.
static void initFormResources()
{
    Q_INIT_RESOURCE(form);
}

namespace vantorel {

namespace {

// The author's page, opened from the header's link.
constexpr char AuthorPage[] = "https://www.example.com/users/tarvo";

const QByteArray SettingsSection = "Vantorel";
const QByteArray SettingsDirectoryKey = "FerroxDir";
const QString AddGameModeCaption = QStringLiteral("Add game mode");

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
{
    initFormResources();
    setupUi(this);
    FitComboToItems(CBFilter, EFilter);
    // Panels first: each takes its children's places in the form as they
    // are, before the window's layout resizes the panels.
    for (QWidget *panel : {PHeader, PFerroxDir, PFileBrowser, PList, PControls})
        new TAnchorLayout(panel);
    m_layout = new TAnchorLayout(this);
    m_layout->realign();
    LBLevelList->setDropTarget(true);
    // Both lists have rows of one line (TWidestRowDelegate): an undo's
    // refill and new selection of the level list lay out no long list.
    m_history = std::make_unique<TEditHistory>(this);
    connectHandlers();
}

MainWindow::~MainWindow() = default;

void MainWindow::setSettingsPath(const QString &path)
{
    m_settingsPath = path;
}

void MainWindow::openDirectory(const QByteArray &dir)
{
    // What DEFerroxDirAcceptDirectory does, keeping the bytes of the path.
    runHandler([&] {
        setDirectoryText(dir);
        DEFerroxDirEditingDone();
    });
}

void MainWindow::connectHandlers()
{
    connect(DEFerroxDir, &TDirectoryEdit::editingDone, this, guarded(&MainWindow::DEFerroxDirEditingDone));
    connect(DEFerroxDir, &TDirectoryEdit::acceptDirectory, this,
            guarded(&MainWindow::DEFerroxDirAcceptDirectory));
    // activated: a choice of the user, not a selection made by the program.
    connect(CBFilter, &QComboBox::activated, this, guarded(&MainWindow::CBFilterChange));
    connect(CBSection, &QComboBox::activated, this, guarded(&MainWindow::CBSectionChange));
    connect(EFilter, &QLineEdit::textChanged, this, guarded(&MainWindow::EFilterChange));
    connect(BAdd, &QPushButton::clicked, this, guarded(&MainWindow::BAddClick));
    connect(BRemove, &QPushButton::clicked, this, guarded(&MainWindow::BRemoveClick));
    connect(BAddSel, &QPushButton::clicked, this, guarded(&MainWindow::BAddSelClick));
    connect(BAddAll, &QPushButton::clicked, this, guarded(&MainWindow::BAddAllClick));

    connect(LBFileBrowser, &TDragListBox::mouseDown, this, guarded(&MainWindow::LBFileBrowserMouseDown));
    connect(LBLevelList, &TDragListBox::mouseDown, this, guarded(&MainWindow::LBLevelListMouseDown));
    connect(LBLevelList, &TDragListBox::dragOver, this, guarded(&MainWindow::LBLevelListDragOver));
    connect(LBLevelList, &TDragListBox::dragDrop, this, guarded(&MainWindow::LBLevelListDragDrop));
    connect(LBLevelList, &TDragListBox::endDrag, this, guarded(&MainWindow::LBLevelListEndDrag));
    connect(LBLevelList, &TDragListBox::keyDown, this, guarded(&MainWindow::LBLevelListKeyDown));

    // Labels have no click signal.
    LTarvo->installEventFilter(this);

    connectActions();
}

void MainWindow::connectActions()
{
    m_actions = new TWindowActions(this, LBLevelList, LBFileBrowser, DEFerroxDir);
    m_actions->levelListMenu->prependActions({m_history->undoAction(), m_history->redoAction()});
    const auto move = [this](QAction *action, TRowMove where) {
        connect(action, &QAction::triggered, this,
                [this, where] { guarded(&MainWindow::LBLevelListMoveRows)(where); });
    };
    move(m_actions->moveUp, TRowMove::Up);
    move(m_actions->moveDown, TRowMove::Down);
    move(m_actions->moveToTop, TRowMove::ToTop);
    move(m_actions->moveToBottom, TRowMove::ToBottom);
    // The menu's Remove is the Delete key.
    connect(m_actions->remove, &QAction::triggered, this,
            [this] { guarded(&MainWindow::LBLevelListKeyDown)(Qt::Key_Delete, Qt::NoModifier); });
    // A double-click or Return on a browser row, and the browser's menu,
    // do what ">" and ">>" do.
    connect(LBFileBrowser, &QAbstractItemView::activated, this, guarded(&MainWindow::BAddSelClick));
    connect(m_actions->addSelected, &QAction::triggered, this, guarded(&MainWindow::BAddSelClick));
    connect(m_actions->addAll, &QAction::triggered, this, guarded(&MainWindow::BAddAllClick));
}

bool MainWindow::runHandler(const std::function<void()> &handler)
{
    const TEditHistory::TAction action(*m_history);
    return runGuarded(this, handler);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A click: the left button released over the label it was pressed on.
    if (watched == LTarvo && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && LTarvo->rect().contains(mouse->position().toPoint()))
            guarded(&MainWindow::LTarvoClick)();
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown by the program the first time; not a restore from the task bar.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    centreOnScreen();
    guarded(&MainWindow::FormShow)();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A close handler that failed, or kept a document open, keeps the
    // window open.
    m_keepOpen = false;
    event->setAccepted(guarded(&MainWindow::FormClose)() && !m_keepOpen);
}

// Qt also sends one when the window is first shown, so the side panels
// start out equal.
void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    guarded(&MainWindow::FormResize)();
}

void MainWindow::centreOnScreen()
{
    setGeometry(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size(),
                                    screen()->availableGeometry()));
}

void MainWindow::FormShow()
{
    FileNames.clear();
    LevelTitles.clear();
    openSettings();
    const QByteArray here = fs::currentDirectory();
    const QByteArray remembered =
        SettingsIni ? SettingsIni->ValueOf(SettingsSection, SettingsDirectoryKey, here) : here;
    const QByteArray dir = fs::directoryExists(remembered) ? remembered : here;
    if (dir != directoryText())
        setDirectoryText(dir);
    // The directory's "LevelList.ini" is opened by the switch below, which
    // would close and reopen it at once.
    DEFerroxDirEditingDone();
}

void MainWindow::FormClose()
{
    FileNames.clear();
    LevelTitles.clear();
    // A document whose last write fails and whose change the user keeps
    // stays open, so that closing again retries it; the other one is
    // closed all the same. Neither writes over what another program wrote
    // since (TDiskBaseline).
    if (!closeOrDropDocument(this, SettingsIni, [this] { m_settingsOnDisk.close(*SettingsIni); }))
        m_keepOpen = true;
    if (!closeOrDropDocument(this, LevelListIni, [this] { m_history->close(); }))
        m_keepOpen = true;
}

// The two side panels share the width equally; the middle panel takes the
// rest, and its two buttons sit on the window's middle line. Vertically the
// form leaves the buttons unanchored: they move by half the height change.
void MainWindow::FormResize()
{
    const int half = width() / 2;
    const int side = std::max(0, half - 20);
    PFileBrowser->resize(side, PFileBrowser->height());
    PList->resize(side, PList->height());
    m_layout->realign();
    BAddSel->move(half - PControls->x() - BAddSel->width() / 2, BAddSel->y());
    BAddAll->move(BAddSel->x(), BAddAll->y());
}

void MainWindow::LTarvoClick()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(AuthorPage)));
}

void MainWindow::DEFerroxDirEditingDone()
{
    const QByteArray dir = directoryText();
    if (dir == CurrentDir)
        return;
    CurrentDir = dir;
    if (fs::directoryExists(CurrentDir)) {
        switchDirectory();
    } else {
        UpdateDirectoryState(false);
        LBFileBrowser->clear();
    }
}

void MainWindow::DEFerroxDirAcceptDirectory(const QString &value)
{
    DEFerroxDir->setText(value);
    DEFerroxDirEditingDone();
}

void MainWindow::CBFilterChange()
{
    RefreshFileBrowser();
}

void MainWindow::EFilterChange()
{
    RefreshFileBrowser();
}

void MainWindow::LBFileBrowserMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers,
                                        const QPoint &)
{
    if (button == Qt::LeftButton && LBFileBrowser->currentRow() != -1)
        LBFileBrowser->beginDrag();
}

void MainWindow::CBSectionChange()
{
    loadLevelList();
}

void MainWindow::BAddClick()
{
    if (!LevelListIni)
        return;
    if (!fs::fileExists(LevelListPath(CurrentDir))
        && !askYesNo(this, AddGameModeCaption,
                     QStringLiteral("There is no level list file in this directory.\n"
                                    "Do you want it to be created?")))
        return;
    QString text;
    if (!askText(this, AddGameModeCaption, QStringLiteral("Enter the name of the new game mode."),
                 &text))
        return;
    const QByteArray name = typedBytes(text);
    const QString refusal = refusedGameModeName(name);
    if (!refusal.isEmpty()) {
        showError(this, AddGameModeCaption, refusal);
        return;
    }
    m_history->write([&name](TIniDocument &doc) { CreateGameMode(doc, name); });
    addGameMode(CBSection, name);
    CBSection->setEnabled(true);
    LBLevelList->setEnabled(true);
    BRemove->setEnabled(true);
    CBSectionChange();
}

void MainWindow::BRemoveClick()
{
    const QString question = QStringLiteral("Do you really want to remove the selected game mode \"")
        + CBSection->currentText() + QStringLiteral("\"?");
    if (!askYesNo(this, QStringLiteral("Remove game mode"), question))
        return;
    LBLevelList->clear();
    SaveLevelList();
    CBSection->removeItem(CBSection->currentIndex());
    UpdateDirectoryState(true);
}

void MainWindow::BAddSelClick()
{
    addBrowserRows(true);
}

void MainWindow::BAddAllClick()
{
    addBrowserRows(false);
}

void MainWindow::LBLevelListMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers,
                                      const QPoint &)
{
    if (button != Qt::LeftButton || LBLevelList->currentRow() == -1)
        return;
    m_draggedRow = LBLevelList->currentIndex();
    LBLevelList->beginDrag();
}

void MainWindow::LBLevelListDragOver(QObject *source, const QPoint &, bool *accept)
{
    *accept = (source == LBFileBrowser || source == LBLevelList) && LBLevelList->isEnabled();
}

void MainWindow::LBLevelListDragDrop(QObject *source, const QPoint &pos)
{
    // The new row goes just after the row under the pointer, or last.
    const int index = LBLevelList->dropRow(pos);
    if (source == LBFileBrowser) {
        const int picked = LBFileBrowser->currentRow();
        if (picked < 0)
            return;
        LBLevelList->insertRow(index, levelEntryRow(MakeLevelEntry(
                                          CurrentDir, LBFileBrowser->rows()->bytes(picked), titleFirst())));
    } else if (source == LBLevelList && m_draggedRow.isValid()) {
        // A copy now; the end of the drag removes the row it came from. The
        // two writes are one step of the history.
        m_history->beginMove();
        LBLevelList->insertRow(index, levelEntryRow(LBLevelList->rows()->bytes(m_draggedRow.row())));
    }
    SaveLevelList();
}

void MainWindow::LBLevelListEndDrag(QObject *target)
{
    const auto moved = qScopeGuard([this] { m_history->endMove(); });
    const QPersistentModelIndex dragged = std::exchange(m_draggedRow, QPersistentModelIndex());
    if (target == LBLevelList && dragged.isValid())
        LBLevelList->rows()->removeRows(dragged.row(), 1);
    SaveLevelList();
}

void MainWindow::LBLevelListKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Delete || LBLevelList->currentRow() == -1)
        return;
    deleteSelectedLevels();
    SaveLevelList();
}

void MainWindow::LBLevelListMoveRows(TRowMove move)
{
    if (LBLevelList->isEnabled() && MoveSelectedRows(LBLevelList, move))
        SaveLevelList();
}

void MainWindow::RefreshFileBrowser()
{
    LBFileBrowser->clear();
    const TLevelFiles files = ScanLevelFiles(CurrentDir);
    FileNames = files.names;
    LevelTitles = files.titles;
    LBFileBrowser->rows()->setLevelFiles(files, titleFirst(), browserOrder(files, titleFirst(), EFilter->text()));
}

void MainWindow::UpdateDirectoryState(bool valid)
{
    CBSection->setEnabled(valid);
    LBLevelList->setEnabled(valid);
    BAdd->setEnabled(valid);
    BRemove->setEnabled(valid);
    if (!valid) {
        LBLevelList->clear();
        CBSection->clear();
        CBSection->addItem(QStringLiteral("Directory does not exist.")); // no game mode: no bytes
        CBSection->setCurrentIndex(0);
        return;
    }
    if (CBSection->count() > 0) {
        CBSection->setCurrentIndex(0);
        CBSectionChange();
        return;
    }
    CBSection->setEnabled(false);
    LBLevelList->setEnabled(false);
    LBLevelList->clear();
    BRemove->setEnabled(false);
}

bool MainWindow::GameModeExists(const QByteArray &name) const
{
    return gameModes(CBSection).contains(name);
}

void MainWindow::SaveLevelList()
{
    const QByteArray mode = selectedGameMode();
    if (mode.isNull() || !LevelListIni)
        return;
    const TPackedBytes rows = LBLevelList->rows()->allBytes();
    m_history->write([&](TIniDocument &doc) { vantorel::SaveLevelList(doc, mode, rows); });
}

bool MainWindow::titleFirst() const
{
    return CBFilter->currentIndex() == 1;
}

// Null when no game mode is selected (or the box holds only its notice).
QByteArray MainWindow::selectedGameMode() const
{
    const int index = CBSection->currentIndex();
    return index < 0 ? QByteArray() : gameModeAt(CBSection, index);
}

// The directory edit's text as bytes: exactly the bytes the program put
// there, unless the user has changed it since.
QByteArray MainWindow::directoryText() const
{
    if (!m_shownDirectory.isNull() && DEFerroxDir->text() == displayText(m_shownDirectory))
        return m_shownDirectory;
    return typedBytes(DEFerroxDir->text());
}

void MainWindow::setDirectoryText(const QByteArray &dir)
{
    m_shownDirectory = dir;
    DEFerroxDir->setText(displayText(dir));
}

void MainWindow::openSettings()
{
    if (m_settingsPath.isEmpty())
        m_settingsPath = settingsFilePath(systemSettingsPlaces());
    // A settings file that cannot be read is reported and then left alone:
    // the editor works on without it and never overwrites it.
    runGuarded(this, [this] { SettingsIni = m_settingsOnDisk.open(QFile::encodeName(m_settingsPath)); });
}

// Applies an existing directory. Until it is through, the game-mode and
// level-list controls stay disabled, so a switch that fails partway never
// lets edits of one directory reach another's file.
void MainWindow::switchDirectory()
{
    CBSection->clear();
    CBSection->setEnabled(false);
    LBLevelList->setEnabled(false);
    LBLevelList->clear();
    BAdd->setEnabled(false);
    BRemove->setEnabled(false);
    if (SettingsIni) {
        m_settingsOnDisk.write(*SettingsIni, [this] {
            SettingsIni->SetValue(SettingsSection, SettingsDirectoryKey, CurrentDir);
            SettingsIni->Flush();
        });
    }
    RefreshFileBrowser();
    if (!reopenLevelList())
        return;
    QByteArrayList names;
    LevelListIni->SectionNames(names);
    setGameModes(CBSection, names);
    UpdateDirectoryState(true);
}

// False when the last write of the previous directory's list failed and
// the user keeps that change: the document stays open, so that a later
// switch or the close retries it.
bool MainWindow::reopenLevelList()
{
    if (!closeOrDropDocument(this, LevelListIni, [this] { m_history->close(); }))
        return false;
    LevelListIni = m_history->open(LevelListPath(CurrentDir));
    return true;
}

// Shows the selected game mode's level list. When a level file cannot be
// read partway, the rows read so far are shown but the list stays disabled:
// saving them would drop the rest of the game mode.
void MainWindow::loadLevelList()
{
    LBLevelList->clear();
    if (!LevelListIni)
        return;
    QByteArrayList entries;
    const auto show = [&] {
        std::vector<TRow> rows;
        rows.reserve(size_t(entries.size()));
        for (const QByteArray &entry : std::as_const(entries))
            rows.push_back(levelEntryRow(entry));
        LBLevelList->rows()->appendRows(rows);
    };
    try {
        LoadLevelList(*LevelListIni, CurrentDir, selectedGameMode(), entries);
    } catch (...) {
        LBLevelList->setEnabled(false);
        show();
        throw;
    }
    show();
    LBLevelList->setEnabled(CanHoldLevelList(selectedGameMode()));
}

void MainWindow::addBrowserRows(bool selectedOnly)
{
    if (LBFileBrowser->count() == 0 || !LBLevelList->isEnabled())
        return;
    QList<int> picked;
    if (selectedOnly) {
        picked = LBFileBrowser->selectedRowNumbers();
    } else {
        picked.resize(LBFileBrowser->count());
        std::iota(picked.begin(), picked.end(), 0);
    }
    const TRowListModel *browser = LBFileBrowser->rows();
    std::vector<TRow> rows;
    rows.reserve(size_t(picked.size()));
    try {
        for (const int row : std::as_const(picked))
            rows.push_back(levelEntryRow(MakeLevelEntry(CurrentDir, browser->bytes(row), titleFirst())));
    } catch (...) {
        // The rows made before a level file failed stay, unsaved.
        LBLevelList->rows()->appendRows(rows);
        throw;
    }
    LBLevelList->rows()->appendRows(rows);
    SaveLevelList();
}

void MainWindow::deleteSelectedLevels()
{
    LBLevelList->removeSelectedRows();
}

// Why a name cannot become a new game mode; empty when it can. Names that
// differ from one only in ASCII case, or that the file would read as a
// comment or split over lines, cannot be kept apart in "LevelList.ini".
QString MainWindow::refusedGameModeName(const QByteArray &name) const
{
    // An empty name is told as such even beside a section named "".
    const TGameModeName check = !name.isEmpty() && GameModeExists(name)
        ? TGameModeName::Exists
        : CheckGameModeName(gameModes(CBSection), name);
    return refusalText(check, name);
}

} // namespace vantorel
