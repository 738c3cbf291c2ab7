#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <vector>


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
bool matchesFilter(QStringView candidate, QStringView filter);

// The file browser's row of level file `file`: "name <title>", or
// "title <name>" when `titleFirst`; its exact bytes and its text.
QByteArray browserRowBytes(const TLevelFiles &files, bool titleFirst, int file);
QString browserRowText(const TLevelFiles &files, bool titleFirst, int file);
// The file browser's rows as positions in `files`, in the order shown: the
// files whose name (or title) matches `filter`, sorted as sortRows does.
std::vector<int> browserOrder(const TLevelFiles &files, bool titleFirst, const QString &filter);

// Sorts ignoring case; rows equal but for case keep a fixed order (by bytes).
void sortRows(std::vector<TRow> &rows);

TRow levelEntryRow(const QByteArray &entry);
// The text levelEntryRow shows for `entry`. An entry of ASCII bytes alone
// shows each byte as the character of that code, in every code page.
QString levelEntryText(QByteArrayView entry);
std::vector<TRow> levelEntryRows(const QByteArrayList &entries);
TRow plainRow(const QByteArray &bytes);

// The item data role that holds a row's exact bytes.
constexpr int RowBytesRole = Qt::UserRole;
// The item data role that tells a row whose level stands in another row too.
constexpr int RowDuplicateRole = Qt::UserRole + 1;

} // namespace vantorel
