#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace vantorel {

// One element of a merged sequence: which of the three it comes from, and
// where it stands there.
struct TMergedItem
{
    enum Side { Base, Ours, Theirs };
    Side side = Base;
    qsizetype index = 0;

    friend bool operator==(const TMergedItem &, const TMergedItem &) = default;
};

// A stretch of `base` that a changed sequence holds differently: base
// elements [baseBegin, baseEnd) became the changed sequence's elements
// [changedBegin, changedEnd). An empty base stretch is an insertion.
struct TEditHunk
{
    qsizetype baseBegin = 0;
    qsizetype baseEnd = 0;
    qsizetype changedBegin = 0;
    qsizetype changedEnd = 0;
};

// The stretches in which `changed` differs from `base`, in order: a
// shortest edit between them. Beyond a bound on the work that takes, the
// part between their common start and end counts as changed as a whole.
QList<TEditHunk> diffSequences(const QList<QByteArray> &base, const QList<QByteArray> &changed);

// Puts two changes of one sequence together: what `ours` changed from
// `base` and what `theirs` changed from it, each kept where the other left
// the elements alone. Changes of both to the same elements (overlapping, or
// one inserting inside what the other changed) are a conflict, unless both
// made the same change; then there is no result. An insertion just before
// or after the elements the other side changed is no conflict, and where
// both insert at one place, ours come first.
//
// The elements are compared as whole byte strings; each side's change is
// diffSequences of it.
std::optional<QList<TMergedItem>> mergeThreeWay(const QList<QByteArray> &base, const QList<QByteArray> &ours,
                                                const QList<QByteArray> &theirs);

} // namespace vantorel
