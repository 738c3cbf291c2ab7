#include "window/form/filebrowserpanel.h"

#include "levels/levelfiles.h"
#include "levels/levellist.h"
#include "levels/listrows.h"
#include "window/rows/draglistbox.h"
#include "window/rows/rowlistmodel.h"

#include <QComboBox>
#include <QLineEdit>

#include <numeric>

namespace vantorel {

TFileBrowserPanel::TFileBrowserPanel(QComboBox *orderBox, QLineEdit *filterEdit, TDragListBox *browser)
    : QObject(browser)
    , m_orderBox(orderBox)
    , m_filterEdit(filterEdit)
    , m_browser(browser)
{
}

bool TFileBrowserPanel::isEmpty() const
{
    return m_browser->count() == 0;
}

bool TFileBrowserPanel::titleFirst() const
{
    return m_orderBox->currentIndex() == 1;
}

void TFileBrowserPanel::clear()
{
    m_browser->clear();
}

void TFileBrowserPanel::refresh(const QByteArray &folder)
{
    m_browser->clear();
    const TLevelFiles files = scanLevelFiles(folder);
    m_browser->rows()->setLevelFiles(files, titleFirst(), browserOrder(files, titleFirst(), m_filterEdit->text()));
}

void TFileBrowserPanel::pressed()
{
    if (hasCurrentRow())
        m_browser->beginDrag();
}

bool TFileBrowserPanel::hasCurrentRow() const
{
    return m_browser->currentRow() != -1;
}

QByteArray TFileBrowserPanel::currentEntry(const QByteArray &folder) const
{
    return makeLevelEntry(folder, m_browser->rows()->bytes(m_browser->currentRow()), titleFirst());
}

void TFileBrowserPanel::makeLevelRows(bool selectedOnly, const QByteArray &folder, std::vector<TRow> &rows) const
{
    QList<int> picked;
    if (selectedOnly) {
        picked = m_browser->selectedRowNumbers();
    } else {
        picked.resize(m_browser->count());
        std::iota(picked.begin(), picked.end(), 0);
    }
    rows.reserve(size_t(picked.size()));
    for (const int row : std::as_const(picked))
        rows.push_back(levelEntryRow(makeLevelEntry(folder, m_browser->rows()->bytes(row), titleFirst())));
}

} // namespace vantorel
