#include "window/listrows.h"

#include "levelfiles/levelfiles.h"
#include "storage/levellist.h"
#include "window/bytetext.h"
#include "window/rowbytescache.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <numeric>

namespace vantorel {

namespace {

constexpr int BytesRole = RowBytesRole;

char16_t foldAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// Both pointers must have n readable characters; nothing here checks the ends.
bool equalFolded(const QChar *a, const QChar *b, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (foldAscii(a[i].unicode()) != foldAscii(b[i].unicode()))
            return false;
    }
    return true;
}

QListWidgetItem *newItem(const TRow &row)
{
    auto *item = new QListWidgetItem(row.text);
    item->setData(BytesRole, row.bytes);
    return item;
}

// Qt's list widget removes a run of rows one row at a time, moving every
// row below it each time. While those moves stay within this many per row
// of the list, the rows are removed in place; beyond, the list is filled
// anew with the rows kept, which costs about as much per row.
constexpr qint64 MovesPerRowToRefill = 64;

// The rows moved by removing the marked runs from the bottom up, each from
// its first row: the rest of the run and the rows kept below it move up
// once for every row of the run.
qint64 removalMoves(const std::vector<bool> &remove)
{
    qint64 moves = 0;
    qint64 below = 0; // rows kept below
    qint64 run = 0; // length of the run being counted
    for (size_t i = remove.size(); i-- > 0;) {
        if (remove[i]) {
            moves += below + run; // rows behind this one when it goes
            ++run;
        } else {
            below += 1;
            run = 0;
        }
    }
    return moves;
}

// Removes the runs from the bottom up, so the rows above keep their
// numbers; the model moves the focus row as taking the rows out one by one
// from the top would.
void removeRuns(QListWidget *list, const std::vector<bool> &remove)
{
    for (int row = int(remove.size()) - 1; row >= 0; --row) {
        if (!remove[size_t(row)])
            continue;
        int first = row;
        while (first > 0 && remove[size_t(first - 1)])
            --first;
        list->model()->removeRows(first, row - first + 1);
        row = first;
    }
}

// Fills the list anew with the rows not marked in `remove`, keeping the
// selection of those rows, the scroll position and the row with the focus.
// Had the rows been taken out one by one from the top, the focus on a
// removed row would have gone to the nearest row kept above it, or, when
// there is none, to the first row kept below it.
void refill(QListWidget *list, const std::vector<bool> &remove, QListWidgetItem **tracked)
{
    const std::vector<bool> selected = selectedRows(list);
    const QByteArrayList bytes = allRowBytes(list);
    const int current = list->currentRow();
    std::vector<TRow> kept;
    kept.reserve(remove.size());
    std::vector<bool> keptSelected;
    keptSelected.reserve(remove.size());
    int keptAbove = -1;
    int keptBelow = -1;
    int newCurrent = -1;
    int trackedRow = -1;
    for (int row = 0; row < int(remove.size()); ++row) {
        if (remove[size_t(row)])
            continue;
        const int at = int(kept.size());
        const QListWidgetItem *item = list->item(row);
        if (tracked && item == *tracked)
            trackedRow = at;
        if (row < current)
            keptAbove = at;
        else if (row == current)
            newCurrent = at;
        else if (keptBelow < 0)
            keptBelow = at;
        kept.push_back({bytes.at(row), item->text()});
        keptSelected.push_back(selected[size_t(row)]);
    }
    const bool focusRemoved = current >= 0 && newCurrent < 0;
    if (focusRemoved)
        newCurrent = keptAbove >= 0 ? keptAbove : keptBelow;

    const int vertical = list->verticalScrollBar()->value();
    const int horizontal = list->horizontalScrollBar()->value();
    {
        // The whole list is shown anew below; the view need not hear of
        // each selected row that goes (a selection of every other row of a
        // long list took it a tenth of a second).
        const QSignalBlocker quiet(list->selectionModel());
        list->selectionModel()->clear();
    }
    list->clear();
    appendRows(list, kept);
    QItemSelection selection;
    for (int row = 0; row < int(keptSelected.size()); ++row) {
        if (!keptSelected[size_t(row)])
            continue;
        const int first = row;
        while (row + 1 < int(keptSelected.size()) && keptSelected[size_t(row + 1)])
            ++row;
        selection.select(list->model()->index(first, 0), list->model()->index(row, 0));
    }
    list->selectionModel()->select(selection, QItemSelectionModel::Select);
    list->doItemsLayout();
    list->verticalScrollBar()->setValue(vertical);
    list->horizontalScrollBar()->setValue(horizontal);
    if (newCurrent >= 0) {
        // A focus row that only moved up keeps the view where it is; one
        // that went to another row is scrolled into view, as Qt does.
        const bool autoScroll = list->hasAutoScroll();
        list->setAutoScroll(focusRemoved && autoScroll);
        list->selectionModel()->setCurrentIndex(list->model()->index(newCurrent, 0),
                                                QItemSelectionModel::NoUpdate);
        list->setAutoScroll(autoScroll);
    }
    if (tracked)
        *tracked = trackedRow >= 0 ? list->item(trackedRow) : nullptr;
}

} // namespace

bool MatchesFilter(QStringView candidate, QStringView filter)
{
    if (candidate.isEmpty() || filter.isEmpty())
        return true;
    // With 5 characters and a filter of 3, starts 0 to 2 are tried. A filter longer than the
    // candidate makes this negative, so the loop never runs and the result is false.
    const qsizetype last = candidate.size() - filter.size();
    for (qsizetype i = 0; i <= last; ++i) {
        if (equalFolded(candidate.constData() + i, filter.constData(), filter.size()))
            return true;
    }
    return false;
}

std::vector<TRow> browserRows(const TLevelFiles &files, bool titleFirst, const QString &filter)
{
    std::vector<TRow> rows;
    rows.reserve(size_t(files.names.size()));
    for (qsizetype i = 0; i < files.names.size(); ++i) {
        const QByteArray &first = titleFirst ? files.titles.at(i) : files.names.at(i);
        const QByteArray &second = titleFirst ? files.names.at(i) : files.titles.at(i);
        qsizetype shownFirst = 0;
        QString text = displayEntry(first, second, &shownFirst);
        if (!MatchesFilter(QStringView(text).first(shownFirst), filter))
            continue;
        QByteArray bytes;
        bytes.reserve(first.size() + second.size() + 3);
        bytes.append(first).append(" <").append(second).append('>');
        rows.push_back({std::move(bytes), std::move(text)});
    }
    sortRows(rows);
    return rows;
}

void sortRows(std::vector<TRow> &rows)
{
    // Fold each text once, then sort by the folded keys.
    std::vector<QString> keys;
    keys.reserve(rows.size());
    for (const TRow &row : rows)
        keys.push_back(row.text.toCaseFolded());
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int byKey = QString::compare(keys[a], keys[b], Qt::CaseSensitive);
        return byKey != 0 ? byKey < 0 : rows[a].bytes < rows[b].bytes;
    });
    std::vector<TRow> sorted;
    sorted.reserve(rows.size());
    for (const size_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

TRow levelEntryRow(const QByteArray &entry)
{
    // The title follows the file name after " <"; each part is decoded on
    // its own.
    const QByteArray name = ExtractLevelFileName(entry, false);
    // Needs name to be no longer than entry. For "a <Cave>" with name "a", the rest is " <Cave>"
    // and the title passed on is "Cave".
    const QByteArrayView rest = QByteArrayView(entry).sliced(name.size());
    if (rest.startsWith(" <") && rest.endsWith('>'))
        return {entry, displayEntry(name, rest.sliced(2).chopped(1))};
    return {entry, displayText(entry)};
}

TRow plainRow(const QByteArray &bytes)
{
    return {bytes, displayText(bytes)};
}

QByteArray rowBytes(const QListWidgetItem *item)
{
    return item ? item->data(BytesRole).toByteArray() : QByteArray();
}

QByteArray rowBytes(const QComboBox *box, int index)
{
    // An item without bytes, or an index out of range, gives a null array, which callers can tell
    // from an empty name.
    return box->itemData(index, BytesRole).toByteArray();
}

void setRows(QListWidget *list, const std::vector<TRow> &rows)
{
    list->setUpdatesEnabled(false);
    list->clear();
    appendRows(list, rows);
    list->setUpdatesEnabled(true);
}

void appendRow(QListWidget *list, const TRow &row)
{
    list->addItem(newItem(row));
}

void insertRow(QListWidget *list, int index, const TRow &row)
{
    list->insertItem(index, newItem(row));
}

void setRows(QComboBox *box, const std::vector<TRow> &rows)
{
    box->clear();
    // addItem stores its second argument under Qt::UserRole, so BytesRole must stay equal to that
    // role for rowBytes to find it.
    for (const TRow &row : rows)
        box->addItem(row.text, row.bytes);
}

QByteArrayList allRowBytes(const QListWidget *list)
{
    return TRowBytesCache::of(list)->bytes();
}

void appendRows(QListWidget *list, const std::vector<TRow> &rows)
{
    if (rows.empty())
        return;
    const int first = list->count();
    QStringList texts;
    texts.reserve(qsizetype(rows.size()));
    for (const TRow &row : rows)
        texts.append(row.text);
    TRowBytesCache *cache = TRowBytesCache::existing(list);
    if (cache)
        cache->expectAssign(true);
    // Should filling fail partway, the cache reads the items again.
    auto failed = qScopeGuard([cache] {
        if (cache) {
            cache->expectAssign(false);
            cache->invalidate();
        }
    });
    list->addItems(texts);
    // The bytes are ours alone; the view shows the text. Telling the view
    // of each row's new data would cost more than the rows themselves.
    {
        const QSignalBlocker quiet(list->model());
        for (size_t i = 0; i < rows.size(); ++i)
            list->item(first + int(i))->setData(BytesRole, rows[i].bytes);
    }
    failed.dismiss();
    if (cache) {
        cache->expectAssign(false);
        cache->assign(first, rows);
    }
}

std::vector<bool> selectedRows(const QListWidget *list)
{
    std::vector<bool> flags(size_t(list->count()), false);
    const QItemSelectionModel *model = list->selectionModel();
    if (!model)
        return flags;
    constexpr Qt::ItemFlags Selectable = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    for (const QItemSelectionRange &range : model->selection()) {
        if (range.parent().isValid() || range.left() > 0 || range.right() < 0)
            continue;
        for (int row = std::max(range.top(), 0); row <= range.bottom() && row < list->count(); ++row) {
            if ((list->item(row)->flags() & Selectable) == Selectable)
                flags[size_t(row)] = true;
        }
    }
    return flags;
}

void removeRows(QListWidget *list, const std::vector<bool> &remove, QListWidgetItem **tracked)
{
    Q_ASSERT(remove.size() == size_t(list->count()));
    if (removalMoves(remove) > MovesPerRowToRefill * qint64(remove.size())) {
        refill(list, remove, tracked);
        return;
    }
    if (tracked && *tracked) {
        const int row = list->row(*tracked);
        if (row < 0 || remove[size_t(row)])
            *tracked = nullptr;
    }
    removeRuns(list, remove);
}

} // namespace vantorel
