/*
 * Caches the selection in two stages: one flag per model row, and the ascending list that rows()
 * builds from the flags when asked. A selection change edits the flags in place and drops only the
 * list. A change of the model's rows drops both, and the next rows() reads the selection anew.
 */
#include "window/rows/selectedrows.h"

#include "window/rows/rowchanges.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>

#include <algorithm>

namespace vantorel {

TSelectedRows::TSelectedRows(QItemSelectionModel *selection)
    : QObject(selection)
    , m_selection(selection)
{
    // Qt's own handlers of these signals were connected with the selection
    // model, so they have run when ours do.
    const QAbstractItemModel *model = selection->model();
    connect(selection, &QItemSelectionModel::selectionChanged, this, &TSelectedRows::follow);
    followRowChanges(model, this,
                     {[this](int, int) { forget(); }, [this](int, int) { forget(); }, [this](int) { forget(); },
                      [this] { startEmpty(); }, [this] { forget(); }});
}

QList<int> TSelectedRows::rows()
{
    if (!m_known)
        read();
    if (!m_listed) {
        m_rows.clear();
        m_rows.reserve(std::count(m_marked.cbegin(), m_marked.cend(), char(1)));
        for (int row = 0; row < int(m_marked.size()); ++row) {
            if (m_marked[size_t(row)])
                m_rows.append(row);
        }
        m_listed = true;
    }
    return m_rows;
}

void TSelectedRows::follow(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (!m_known)
        return;
    // The two never share a row.
    mark(deselected, 0);
    // Marking the deselected rows may have met an unknown range and dropped the flags; the next
    // read() then covers `selected` too.
    if (m_known)
        mark(selected, 1);
    m_listed = false;
}

void TSelectedRows::mark(const QItemSelection &ranges, char value)
{
    for (const QItemSelectionRange &range : ranges) {
        if (!range.isValid() || range.bottom() >= int(m_marked.size())) {
            // Not of the rows we know: read them again.
            forget();
            return;
        }
        // bottom() is inclusive, std::fill's end is not: a range of rows 2 to 4 sets flags 2, 3
        // and 4.
        std::fill(m_marked.begin() + range.top(), m_marked.begin() + range.bottom() + 1, value);
    }
}

void TSelectedRows::forget()
{
    m_known = false;
    m_listed = false;
}

void TSelectedRows::startEmpty()
{
    // All-zero flags would be wrong if something is selected already.
    if (m_selection->hasSelection()) {
        forget();
        return;
    }
    m_marked.assign(size_t(m_selection->model()->rowCount()), 0);
    m_known = true;
    m_rows.clear();
    m_listed = true;
}

void TSelectedRows::read()
{
    m_marked.assign(size_t(m_selection->model()->rowCount()), 0);
    // Set before mark(), which may take it back through forget().
    m_known = true;
    m_listed = false;
    mark(m_selection->selection(), 1);
}

} // namespace vantorel
