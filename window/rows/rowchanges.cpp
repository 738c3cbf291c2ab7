/*
 * Turns a model's own change signals into the plain row handlers of a TRowChanges. Each handler
 * that is set gets one connection, bound to the context object, so Qt drops it when either side is
 * destroyed. Handlers are copied into the connections, and the caller's struct may go once the
 * call returns.
 */
#include "window/rows/rowchanges.h"

#include <QAbstractItemModel>

#include <algorithm>

namespace vantorel {

// Only the top level holds rows in a list model.
void followRowChanges(const QAbstractItemModel *model, const QObject *context, const TRowChanges &changes)
{
    if (const auto inserted = changes.inserted) {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, context,
                         [inserted](const QModelIndex &parent, int first, int last) {
                             if (!parent.isValid())
                                 inserted(first, last);
                         });
    }
    if (const auto removed = changes.removed) {
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, context,
                         [removed](const QModelIndex &parent, int first, int last) {
                             if (!parent.isValid())
                                 removed(first, last);
                         });
    }
    if (const auto moved = changes.moved) {
        QObject::connect(model, &QAbstractItemModel::rowsMoved, context,
                         [moved](const QModelIndex &parent, int first, int, const QModelIndex &, int row) {
                             // Qt gives the target as the row moved before, so the smaller number
                             // is where places start to differ: row 5 moved before row 2 gives 2,
                             // and so does row 2 moved before row 6.
                             if (!parent.isValid())
                                 moved(std::min(first, row));
                         });
    }
    if (changes.reset)
        QObject::connect(model, &QAbstractItemModel::modelReset, context, changes.reset);
    if (changes.rearranged)
        QObject::connect(model, &QAbstractItemModel::layoutChanged, context, changes.rearranged);
}

} // namespace vantorel
