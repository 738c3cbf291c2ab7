#pragma once

#include <QByteArray>
#include <QByteArrayList>

namespace vantorel {

// What becomes of a section that both the change and another program
// changed, in ways that cannot be put together.
enum class TMergeConflict {
    KeepCurrent, // the file keeps the other program's version
    TakeChange   // the change's version replaces it
};

// The result of mergeChange: the file's new bytes, and where the change
// could not simply be put on top.
struct TMergedFile
{
    QByteArray bytes;
    // Sections (by the name in their header; a null name for the lines
    // before the first section) that both changed in the same place.
    QByteArrayList conflicts;
    // Names that several sections share in one of the three texts, so that
    // which of them the change meant cannot be told.
    QByteArrayList ambiguous;

    bool isClean() const { return conflicts.isEmpty() && ambiguous.isEmpty(); }
};

// Carries the editor's change from `from` to `to` over to `current`, a
// file that another program changed meanwhile. The texts are compared as a
// reader of the files sees them: a line "[...]" starts a section, whatever
// its name ("[]", "[;x]", case variants and duplicates included); the lines
// before the first one are a section of their own, which stays first.
// Sections are told apart by name, ignoring ASCII case; a name that only
// one section has in each text is matched with certainty.
//
// Sections the change left alone stay exactly as `current` holds them, in
// its order. A section the change touched takes its `to` form when
// `current` still holds it as `from` did, and is left alone when `current`
// already holds it as `to` does. When both changed one section, their
// changes are merged line by line (the numbered level entries as an
// ordered list, renumbered afterwards), unless they overlap; sections that
// cannot be merged so are conflicts, decided by `conflict`, and so are
// names shared by several sections. The sections that take a new form
// are written last, in the order of `to`, each as its own bytes (or, when
// merged, as a save writes it). Line breaks and blank lines between
// sections are kept as they are, apart from the one blank line before a
// section put at the end.
TMergedFile mergeChange(const QByteArray &from, const QByteArray &to, const QByteArray &current,
                        TMergeConflict conflict);

} // namespace vantorel
