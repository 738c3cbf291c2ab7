#pragma once

#include <functional>

class QAbstractItemModel;
class QObject;

namespace vantorel {

// How the rows of a one-column list model changed, for what follows them
// (a view's row places, a delegate's widths, a record of selected rows).
// A handler left empty is not connected.
struct TRowChanges
{
    std::function<void(int first, int last)> inserted;
    std::function<void(int first, int last)> removed;
    // Rows moved; `first` is the first row whose place changed.
    std::function<void(int first)> moved;
    std::function<void()> reset;
    // The rows were rearranged in place (a layout change).
    std::function<void()> rearranged;
};

// Calls `changes` on every change of `model`'s rows while `context` lives.
void followRowChanges(const QAbstractItemModel *model, const QObject *context, const TRowChanges &changes);

} // namespace vantorel
