#include "window/form/levellistclipboard.h"

#include "levels/levelclipboard.h"
#include "levels/levellist.h"
#include "levels/listrows.h"
#include "window/form/dialogs.h"
#include "window/form/filebrowserpanel.h"
#include "window/form/levellistpanel.h"
#include "window/form/levelnamesmimedata.h"
#include "window/rows/draglistbox.h"
#include "window/rows/rowlistmodel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <functional>
#include <numeric>
#include <utility>

namespace vantorel {

namespace {

// The names `pack` makes, as packLevelNames makes them.
void putOnClipboard(std::function<QByteArray()> pack)
{
    QGuiApplication::clipboard()->setMimeData(new TLevelNamesMimeData(TLevelListClipboard::MimeType, std::move(pack)));
}

QByteArrayList selectedNames(const TDragListBox *list, bool titleFirst)
{
    QByteArrayList names;
    for (const int row : list->selectedRowNumbers())
        names.append(extractLevelFileName(list->rows()->bytes(row), titleFirst));
    return names;
}

} // namespace

const QString TLevelListClipboard::MimeType = QStringLiteral("application/x-vantorel-levels");

TLevelListClipboard::TLevelListClipboard(QWidget *window, TLevelListPanel *levels, TFileBrowserPanel *browser)
    : QObject(window)
    , m_window(window)
    , m_levels(levels)
    , m_browser(browser)
{
}

bool TLevelListClipboard::canPaste()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && (data->hasFormat(MimeType) || data->hasText());
}

void TLevelListClipboard::copyLevelRows() const
{
    // Straight from the rows' bytes, which the clipboard shares until it
    // is asked for the names: a copy of many rows makes no string a row.
    const TDragListBox *list = m_levels->levelList();
    const QList<int> selected = list->selectedRowNumbers();
    if (!selected.isEmpty())
        putOnClipboard([rows = list->rows()->allBytes(), selected] { return packLevelNames(rows, selected); });
}

void TLevelListClipboard::cutLevelRows()
{
    TDragListBox *list = m_levels->levelList();
    if (!m_levels->isEditable() || list->currentRow() == -1 || list->selectedRowNumbers().isEmpty())
        return;
    copyLevelRows();
    m_levels->removeSelectedRows();
}

void TLevelListClipboard::paste()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !m_levels->isEditable())
        return;
    const QByteArrayList names = data->hasFormat(MimeType) ? unpackLevelNames(data->data(MimeType))
                                                           : levelNamesFromText(data->text());
    if (names.isEmpty())
        return;
    const TPastedLevels pasted = pastableLevels(m_levels->gameFolder(), names);
    if (!pasted.entries.isEmpty()) {
        TDragListBox *list = m_levels->levelList();
        const int current = list->currentRow();
        const int first = current == -1 ? list->count() : current + 1;
        list->rows()->insertRows(first, levelEntryRows(pasted.entries));
        // The pasted rows are selected, the last of them current.
        QList<int> inserted(pasted.entries.size());
        std::iota(inserted.begin(), inserted.end(), first);
        list->setCurrentRow(inserted.last(), QItemSelectionModel::NoUpdate);
        list->selectRows(inserted);
        list->scrollToRow(inserted.last());
        m_levels->save();
    }
    tellLeftOut(int(pasted.entries.size()), pasted.missing, pasted.unstorable);
}

void TLevelListClipboard::tellLeftOut(int pasted, int missing, int unstorable) const
{
    if (missing == 0 && unstorable == 0)
        return;
    const auto counted = [](int n, const QString &one, const QString &many) {
        return (n == 1 ? one : many).arg(n);
    };
    QString text = counted(missing + unstorable, QStringLiteral("%1 name on the clipboard was not pasted:"),
                           QStringLiteral("%1 names on the clipboard were not pasted:"));
    if (missing > 0)
        text += u'\n' + counted(missing, QStringLiteral("%1 is not a level file in this directory."),
                                 QStringLiteral("%1 are not level files in this directory."));
    if (unstorable > 0)
        text += u'\n' + counted(unstorable, QStringLiteral("%1 has a name that \"LevelList.ini\" cannot hold."),
                                 QStringLiteral("%1 have names that \"LevelList.ini\" cannot hold."));
    text += u'\n' + counted(pasted, QStringLiteral("%1 level was pasted."), QStringLiteral("%1 levels were pasted."));
    showInformation(m_window, QStringLiteral("Paste"), text);
}

void TLevelListClipboard::copyBrowserRows() const
{
    const QByteArrayList names = selectedNames(m_browser->browser(), m_browser->titleFirst());
    if (!names.isEmpty())
        putOnClipboard([names] { return packLevelNames(names); });
}

} // namespace vantorel
