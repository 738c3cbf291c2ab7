#pragma once

#include "storage/packedbytes.h"

#include <QStringView>

namespace vantorel {

// Finding a row of a level list by what it shows: `rows` are the texts of
// its rows, "file name <title>".

// Whether the file name or the title of the row `row` holds `text`,
// ignoring case. An empty text is in no row.
bool levelRowHolds(QStringView row, QStringView text);

// The first row from `start` on (or back from it when not `forward`),
// going round past the end, that holds `text`; -1 when none does. One pass
// over the rows at most.
int findLevelRow(const TPackedTexts &rows, QStringView text, int start, bool forward);

} // namespace vantorel
