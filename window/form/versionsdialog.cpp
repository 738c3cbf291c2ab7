/*
 * Lists the stored versions and, on Restore, hands the selected one's bytes to the caller; it
 * writes nothing itself. The constructor parses the current bytes, builds the widgets and calls
 * fillList(), which adds one tree row and one m_versions entry per version in the same order, so a
 * row number finds its version. Each change of selection runs showChanges(), which reads that
 * version again, compares it and sets m_shownBytes together with the Restore button. restore()
 * copies those bytes to m_chosen and accepts.
 */
#include "window/form/versionsdialog.h"

#include "levels/bytetext.h"
#include "levels/versionchanges.h"
#include "storage/fileerror.h"
#include "storage/inidocument.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vantorel {

namespace {

enum Column { DateColumn, TimeColumn, GameModesColumn, RowsColumn };

// fillList() and showChanges() use the result as a temporary that dies at the end of the
// expression, so what they compute from it must not point into it.
std::unique_ptr<TIniDocument> parsed(const QByteArray &bytes)
{
    return TIniDocument::parse(QByteArray(), bytes);
}

QString rowsText(qsizetype rows)
{
    return rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows);
}

QString gameModesText(const QList<TGameModeRows> &modes)
{
    QStringList parts;
    for (const TGameModeRows &mode : modes)
        parts.append(QStringLiteral("%1 (%2)").arg(displayText(mode.mode)).arg(mode.rows));
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

void appendNames(QString *text, QChar sign, const QByteArrayList &names)
{
    for (const QByteArray &name : names)
        *text += QStringLiteral("    %1 %2\n").arg(sign, displayText(name));
}

// What taking the version back does to each game mode.
QString changesText(const QList<TLevelListChange> &changes)
{
    // The bytes may still differ here, since showChanges() has already dealt with identical ones,
    // so Restore stays available.
    if (changes.isEmpty())
        return QStringLiteral("Its level lists are those of the current file.");
    QString text = QStringLiteral("Restoring it changes the current file:\n");
    for (const TLevelListChange &change : changes) {
        const QString mode = displayText(change.mode);
        switch (change.kind) {
        case TLevelListChange::TKind::Added:
            // Both values go in with one arg() call, so a "%2" within a mode name stays plain
            // text.
            text += QStringLiteral("%1: game mode added, %2\n").arg(mode, rowsText(change.added.size()));
            break;
        case TLevelListChange::TKind::Removed:
            text += QStringLiteral("%1: game mode removed, %2\n").arg(mode, rowsText(change.removed.size()));
            break;
        case TLevelListChange::TKind::Changed:
            // One row gained and two lost read "A: 1 row added, 2 rows removed", with the three
            // names listed below.
            if (change.reordered)
                text += QStringLiteral("%1: the same rows in another order\n").arg(mode);
            else
                text += QStringLiteral("%1: %2 added, %3 removed\n")
                            .arg(mode, rowsText(change.added.size()), rowsText(change.removed.size()));
            break;
        }
        appendNames(&text, QLatin1Char('+'), change.added);
        appendNames(&text, QLatin1Char('-'), change.removed);
    }
    return text;
}

} // namespace

// `store` is held by reference and must outlive the dialog. The current bytes are kept raw for the
// equality test and parsed for the comparison.
TVersionsDialog::TVersionsDialog(QWidget *parent, const TVersionStore &store, const QByteArray &current)
    : QDialog(parent)
    , m_store(store)
    , m_currentBytes(current)
    , m_current(parsed(current))
    , m_list(new QTreeWidget(this))
    , m_changes(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("Versions"));
    auto *label = new QLabel(QStringLiteral("Earlier versions of \"LevelList.ini\" in this folder, newest first:"), this);
    m_list->setObjectName(QStringLiteral("versionList"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Game modes"),
                             QStringLiteral("Rows")});
    // The game modes take the room the numbers leave; the rows stay beside them.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(GameModesColumn, QHeaderView::Stretch);
    label->setBuddy(m_list);
    m_changes->setObjectName(QStringLiteral("versionChanges"));
    m_changes->setReadOnly(true);
    m_changes->setAccessibleName(QStringLiteral("Changes against the current file"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_restore = buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::AcceptRole);
    m_restore->setObjectName(QStringLiteral("restore"));
    m_restore->setDefault(true);
    // Goes to restore() and not straight to accept(), so m_chosen is set before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &TVersionsDialog::restore);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &TVersionsDialog::showChanges);
    connect(m_list, &QTreeWidget::itemActivated, this, &TVersionsDialog::restore);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list, 3);
    layout->addWidget(m_changes, 2);
    layout->addWidget(buttons);
    resize(640, 480);

    fillList();
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    // With no versions nothing gets selected and no signal comes, so this call puts up the message
    // and turns Restore off.
    showChanges();
    m_list->setFocus();
}

// Defined here because deleting m_current needs the complete TIniDocument, which the header only
// declares.
TVersionsDialog::~TVersionsDialog() = default;

// Appends to the tree and to m_versions without clearing either, so a second call would list each
// version twice.
void TVersionsDialog::fillList()
{
    const QLocale locale;
    for (const TVersionStore::TVersion &version : m_store.versions()) {
        TShownVersion shown{version, false};
        QString modes;
        qsizetype rows = 0;
        // Caught per version, so one that cannot be read still gets its row, with the error text
        // in place of the game modes.
        try {
            const QList<TGameModeRows> counts = gameModeRows(*parsed(m_store.read(version)));
            for (const TGameModeRows &mode : counts)
                rows += mode.rows;
            modes = gameModesText(counts);
            shown.readable = true;
        } catch (const TFileError &error) {
            modes = displayText(QByteArray(error.what()));
        }
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(version.time).toLocalTime();
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(DateColumn, locale.toString(time.date(), QLocale::ShortFormat));
        item->setText(TimeColumn, locale.toString(time.time(), QStringLiteral("HH:mm:ss")));
        item->setText(GameModesColumn, modes);
        item->setToolTip(GameModesColumn, modes);
        // Blank and not 0, which would look like a version with empty lists.
        item->setText(RowsColumn, shown.readable ? QString::number(rows) : QString());
        item->setTextAlignment(RowsColumn, Qt::AlignRight | Qt::AlignVCenter);
        m_versions.push_back(shown);
    }
    for (const int column : {DateColumn, TimeColumn, RowsColumn})
        m_list->resizeColumnToContents(column);
}

const TVersionsDialog::TShownVersion *TVersionsDialog::selectedVersion() const
{
    // No current item gives -1. The upper bound covers an item whose entry is not yet in
    // m_versions, as within fillList().
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    return row < 0 || size_t(row) >= m_versions.size() ? nullptr : &m_versions[size_t(row)];
}

void TVersionsDialog::showChanges()
{
    const TShownVersion *shown = selectedVersion();
    // Reset first, so every early return and a failed read leave nothing to restore.
    m_restore->setEnabled(false);
    m_shownBytes.clear();
    if (!shown) {
        m_changes->setPlainText(m_versions.empty() ? QStringLiteral("No versions are kept yet.") : QString());
        return;
    }
    try {
        const QByteArray bytes = m_store.read(shown->version);
        if (bytes == m_currentBytes) {
            m_changes->setPlainText(QStringLiteral("This version is the current file."));
            return;
        }
        // The current file comes first: the result then tells what restoring does to it, and
        // swapping the two would turn additions into removals.
        m_changes->setPlainText(changesText(compareLevelLists(*m_current, *parsed(bytes))));
        // Reached only when the comparison has succeeded, so the text, the bytes and the button
        // agree.
        m_shownBytes = bytes;
        m_restore->setEnabled(true);
    } catch (const TFileError &error) {
        m_changes->setPlainText(displayText(QByteArray(error.what())));
    }
}

void TVersionsDialog::restore()
{
    // What is restored is the version whose changes are shown.
    if (!selectedVersion() || !m_restore->isEnabled())
        return;
    m_chosen = m_shownBytes;
    accept();
}

} // namespace vantorel
