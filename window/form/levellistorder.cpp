/*
 * Works out a new order of the level list's rows and applies it. Both public actions check their
 * own precondition, have a free function compute the row numbers, and pass these to rearrange(),
 * which alone changes the rows and saves them.
 */
#include "window/form/levellistorder.h"

#include "levels/levelorder.h"
#include "window/form/levellistpanel.h"
#include "window/rows/draglistbox.h"
#include "window/rows/rowlistmodel.h"


namespace vantorel {

TLevelListOrder::TLevelListOrder(TLevelListPanel *levels)
    : QObject(levels)
    , m_levels(levels)
{
}

bool TLevelListOrder::canReorder() const
{
    // A list that is off may show only the rows read before a failure, and saving those would drop
    // the rest.
    return m_levels->isEditable() && m_levels->levelList()->count() > 1;
}

bool TLevelListOrder::canRemoveDuplicates() const
{
    return m_levels->isEditable() && m_levels->levelList()->rows()->hasDuplicates();
}

void TLevelListOrder::reorder(TListOrder order)
{
    if (!canReorder())
        return;
    const TRowListModel *rows = m_levels->levelList()->rows();
    const int count = rows->rowCount();
    switch (order) {
    case TListOrder::ByFileName:
    case TListOrder::ByFileNameDescending:
        rearrange(sortedLevelRows(rows->allBytes(), TLevelSortKey::FileName, order == TListOrder::ByFileNameDescending));
        break;
    case TListOrder::ByTitle:
    case TListOrder::ByTitleDescending:
        rearrange(sortedLevelRows(rows->allBytes(), TLevelSortKey::Title, order == TListOrder::ByTitleDescending));
        break;
    case TListOrder::Reversed:
        // Needs only the count: three rows give 2, 1, 0.
        rearrange(reversedLevelRows(count));
        break;
    case TListOrder::Shuffled:
        rearrange(shuffledLevelRows(count, m_random));
        break;
    }
}

void TLevelListOrder::removeDuplicates()
{
    if (canRemoveDuplicates())
        rearrange(withoutDuplicateLevels(m_levels->levelList()->rows()->allBytes()));
}

// An order that leaves every row where it is writes nothing.
void TLevelListOrder::rearrange(const std::vector<int> &from)
{
    TDragListBox *list = m_levels->levelList();
    if (keepsLevelRows(from, list->count()))
        return;
    list->rows()->rearrange(from);
    // -1 means that no row is current, so there is nothing to scroll to.
    if (list->currentRow() != -1)
        list->scrollToRow(list->currentRow());
    // Last, because save() writes the rows as the list shows them at that moment.
    m_levels->save();
}

} // namespace vantorel
