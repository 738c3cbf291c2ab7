#include "window/main.h"

#include "window/anchorlayout.h"
#include "window/errorguard.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QMouseEvent>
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

TFVantorel::TFVantorel(QWidget *parent)
    : QWidget(parent)
{
    initFormResources();
    setupUi(this);
    // Panels first: each takes its children's places in the form as they
    // are, before the window's layout resizes the panels.
    for (QWidget *panel : {PHeader, PFerroxDir, PFileBrowser, PList, PControls})
        new TAnchorLayout(panel);
    m_layout = new TAnchorLayout(this);
    m_layout->realign();
    connectHandlers();
}

TFVantorel::~TFVantorel() = default;

void TFVantorel::connectHandlers()
{
    connect(DEFerroxDir, &TDirectoryEdit::editingDone, this, guarded(&TFVantorel::DEFerroxDirEditingDone));
    connect(DEFerroxDir, &TDirectoryEdit::acceptDirectory, this,
            guarded(&TFVantorel::DEFerroxDirAcceptDirectory));
    // activated: a choice of the user, not a selection made by the program.
    connect(CBFilter, &QComboBox::activated, this, guarded(&TFVantorel::CBFilterChange));
    connect(CBSection, &QComboBox::activated, this, guarded(&TFVantorel::CBSectionChange));
    connect(EFilter, &QLineEdit::textChanged, this, guarded(&TFVantorel::EFilterChange));
    connect(BAdd, &QPushButton::clicked, this, guarded(&TFVantorel::BAddClick));
    connect(BRemove, &QPushButton::clicked, this, guarded(&TFVantorel::BRemoveClick));
    connect(BAddSel, &QPushButton::clicked, this, guarded(&TFVantorel::BAddSelClick));
    connect(BAddAll, &QPushButton::clicked, this, guarded(&TFVantorel::BAddAllClick));

    // Labels and list boxes have no signals for these events.
    LTarvo->installEventFilter(this);
    LBFileBrowser->viewport()->installEventFilter(this);
    LBLevelList->viewport()->installEventFilter(this);
    LBLevelList->installEventFilter(this);
}

bool TFVantorel::runHandler(const std::function<void()> &handler)
{
    return runGuarded(this, handler);
}

bool TFVantorel::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched == LBFileBrowser->viewport())
            guarded(&TFVantorel::LBFileBrowserMouseDown)(mouse);
        else if (watched == LBLevelList->viewport())
            guarded(&TFVantorel::LBLevelListMouseDown)(mouse);
        break;
    }
    case QEvent::MouseButtonRelease: {
        // A click: the left button released over the label it was pressed on.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched == LTarvo && mouse->button() == Qt::LeftButton
            && LTarvo->rect().contains(mouse->position().toPoint()))
            guarded(&TFVantorel::LTarvoClick)();
        break;
    }
    // Drops on the level list are the handlers' alone: the list widget's
    // own drop handling never sees them.
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (watched == LBLevelList->viewport()) {
            guarded(&TFVantorel::LBLevelListDragOver)(static_cast<QDragMoveEvent *>(event));
            return true;
        }
        break;
    case QEvent::Drop:
        if (watched == LBLevelList->viewport()) {
            guarded(&TFVantorel::LBLevelListDragDrop)(static_cast<QDropEvent *>(event));
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (watched == LBLevelList)
            guarded(&TFVantorel::LBLevelListKeyDown)(static_cast<QKeyEvent *>(event));
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TFVantorel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown by the program the first time; not a restore from the task bar.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    centreOnScreen();
    guarded(&TFVantorel::FormShow)();
}

void TFVantorel::closeEvent(QCloseEvent *event)
{
    // A close handler that failed keeps the window open.
    event->setAccepted(guarded(&TFVantorel::FormClose)());
}

// Qt also sends one when the window is first shown, so the side panels
// start out equal.
void TFVantorel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    guarded(&TFVantorel::FormResize)();
}

void TFVantorel::centreOnScreen()
{
    setGeometry(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size(),
                                    screen()->availableGeometry()));
}

void TFVantorel::FormShow()
{
}

void TFVantorel::FormClose()
{
}

// The two side panels share the width equally; the middle panel takes the
// rest, and its two buttons sit on the window's middle line. Vertically the
// form leaves the buttons unanchored: they move by half the height change.
void TFVantorel::FormResize()
{
    const int half = width() / 2;
    const int side = std::max(0, half - 20);
    PFileBrowser->resize(side, PFileBrowser->height());
    PList->resize(side, PList->height());
    m_layout->realign();
    BAddSel->move(half - PControls->x() - BAddSel->width() / 2, BAddSel->y());
    BAddAll->move(BAddSel->x(), BAddAll->y());
}

void TFVantorel::LTarvoClick()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(AuthorPage)));
}

void TFVantorel::DEFerroxDirEditingDone()
{
}

void TFVantorel::DEFerroxDirAcceptDirectory(const QString &)
{
}

void TFVantorel::CBFilterChange()
{
}

void TFVantorel::EFilterChange()
{
}

void TFVantorel::LBFileBrowserMouseDown(QMouseEvent *)
{
}

void TFVantorel::CBSectionChange()
{
}

void TFVantorel::BAddClick()
{
}

void TFVantorel::BRemoveClick()
{
}

void TFVantorel::BAddSelClick()
{
}

void TFVantorel::BAddAllClick()
{
}

void TFVantorel::LBLevelListMouseDown(QMouseEvent *)
{
}

void TFVantorel::LBLevelListDragOver(QDragMoveEvent *)
{
}

void TFVantorel::LBLevelListDragDrop(QDropEvent *)
{
}

void TFVantorel::LBLevelListEndDrag(QObject *)
{
}

void TFVantorel::LBLevelListKeyDown(QKeyEvent *)
{
}

} // namespace vantorel
