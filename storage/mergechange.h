#pragma once

#include <QByteArray>
#include <QByteArrayList>

namespace vantorel {

// Carries the editor's own change over to a file that another program has
// changed meanwhile. All three texts are INI files; they are compared as the
// INI document reads them, one section at a time (sections are told apart
// by name, ignoring ASCII case, and by their order among equal names; the
// leading comment block counts as one section).
//
// Every section that `to` holds differently from `from`, or holds alone,
// takes its `to` form, written last as a save writes it; every section of
// `from` that `to` lacks is removed. All other sections are as `current`
// holds them, so another program's change to them survives. Returns the
// lines of the result, for TIniDocument::SetLines.
QByteArrayList MergeChange(const QByteArray &from, const QByteArray &to, const QByteArray &current);

} // namespace vantorel
