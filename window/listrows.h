#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <vector>

class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace vantorel {

struct TLevelFiles;

// One row of a list or combo box: its exact bytes and the text shown.
struct TRow
{
    QByteArray bytes;
    QString text;
};

// True when `filter` occurs in `candidate`, both as the user sees them,
// with only the ASCII letters folded. An empty string on either side matches.
bool MatchesFilter(QStringView candidate, QStringView filter);

// The file browser's rows: "name <title>", or "title <name>" when
// `titleFirst`, for the files whose name (or title) matches `filter`.
std::vector<TRow> browserRows(const TLevelFiles &files, bool titleFirst, const QString &filter);

// Sorts ignoring case; rows equal but for case keep a fixed order (by bytes).
void sortRows(std::vector<TRow> &rows);

TRow levelEntryRow(const QByteArray &entry);
TRow plainRow(const QByteArray &bytes);

// The item data role that holds a row's exact bytes.
constexpr int RowBytesRole = Qt::UserRole;

// The exact bytes of an item, and filling a control with rows.
QByteArray rowBytes(const QListWidgetItem *item);
QByteArray rowBytes(const QComboBox *box, int index);
void setRows(QListWidget *list, const std::vector<TRow> &rows);
void appendRow(QListWidget *list, const TRow &row);
void insertRow(QListWidget *list, int index, const TRow &row);
void setRows(QComboBox *box, const std::vector<TRow> &rows);
QByteArrayList allRowBytes(const QListWidget *list);

// Changes of many rows at once, each in one pass over the list, whatever
// its size: the view hears of one insertion (or a few removals) instead of
// one per row.
void appendRows(QListWidget *list, const std::vector<TRow> &rows);
// For every row, whether it is selected (as QListWidgetItem::isSelected
// tells), read from the selection's ranges instead of row by row.
std::vector<bool> selectedRows(const QListWidget *list);
// Removes the rows marked in `remove` (one flag a row). The row with the
// focus, the selection of the rows kept and the scroll position end as if
// the rows had been taken out one by one from the top. `tracked`, when
// given, follows its row: to that row's item afterwards, or null when the
// row was removed.
void removeRows(QListWidget *list, const std::vector<bool> &remove, QListWidgetItem **tracked = nullptr);

} // namespace vantorel
