/*
 * Serves a list's rows from one of two sources: packed bytes that can be edited, or a list of
 * shown entries in level files, whose bytes and texts are made on request. Beside packed rows it
 * counts equal levels, from which the duplicate marks come. An edit first settles the counts of
 * the edit before it, then changes rows and counts between the model's begin and end signals, and
 * tells of changed marks last. Large removals may count on another thread, so the counts are read
 * only after joinCounts().
 */
#include "window/rows/rowlistmodel.h"

#include "levels/levelorder.h"
#include "storage/asciitext.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace vantorel {

namespace {

QByteArrayView bytesOf(const TRow &row)
{
    return row.bytes;
}

QStringView textOf(const TRow &row)
{
    return row.text;
}

// Whether the row's text is its bytes read as Latin-1.
bool isPlain(const TRow &row)
{
    return row.text == QLatin1StringView(row.bytes);
}

// The bytes or the texts of `rows`, as `part` takes them.
template<typename Packed, typename Part>
Packed packed(const std::vector<TRow> &rows, Part part)
{
    Packed result;
    // The lengths are summed first so that one reserve() covers every append.
    qsizetype length = 0;
    for (const TRow &row : rows)
        length += part(row).size();
    result.reserve(qsizetype(rows.size()), length);
    for (const TRow &row : rows)
        result.append(part(row));
    return result;
}

// From this many rows hashed, the counts change on a thread of their own:
// 50,000 rows took 1.4 ms of a Delete's 5.8 ms (perf, bench:
// DeleteHalfBlock/rows:100000), where a thread starts in some 50 us.
constexpr qsizetype ConcurrentRows = 8192;

} // namespace

TRowListModel::TRowListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

TRowListModel::~TRowListModel()
{
    // A running job writes to m_levelCounts through this object, so it has to end before the
    // members are destroyed.
    joinCounts();
}

QModelIndex TRowListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || row >= rowCount() || column != 0 || parent.isValid())
        return {};
    return createIndex(row, column);
}

int TRowListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return holdsFiles() ? int(m_shown->size()) : int(m_bytes.size());
}

QByteArray TRowListModel::bytes(int row) const
{
    return holdsFiles() ? browserRowBytes(m_files, m_titleFirst, (*m_shown)[size_t(row)])
                        : m_bytes.at(row).toByteArray();
}

QString TRowListModel::text(int row) const
{
    if (holdsFiles())
        return browserRowText(m_files, m_titleFirst, (*m_shown)[size_t(row)]);
    // While m_plainTexts holds, m_texts is empty and the bytes alone give the text; otherwise both
    // hold one entry per row.
    return m_plainTexts ? QString::fromLatin1(m_bytes.at(row)) : m_texts.at(row).toString();
}

TPackedBytes TRowListModel::allBytes() const
{
    if (!holdsFiles())
        return m_bytes;
    TPackedBytes all;
    for (int row = 0; row < rowCount(); ++row)
        all.append(bytes(row));
    return all;
}

TPackedTexts TRowListModel::allTexts() const
{
    if (!holdsFiles())
        return m_plainTexts ? TPackedTexts::latin1Of(m_bytes) : m_texts;
    TPackedTexts all;
    for (int row = 0; row < rowCount(); ++row)
        all.append(text(row));
    return all;
}

void TRowListModel::setMarksDuplicates(bool marks)
{
    settleCounts();
    // Read before the flag and the counts change, so that marks which now vanish are told of as
    // well.
    const bool had = hasDuplicates();
    m_marksDuplicates = marks;
    countAllLevels(m_bytes);
    tellAllMarksChanged(had);
}

void TRowListModel::countAllLevels(const TPackedBytes &rows)
{
    m_levelCounts.clear();
    countLevels(rows, 0, rows.size(), true);
}

// The rows as they stand counted anew; it tells of no level, as every row
// is told.
TRowListModel::TCountsJob TRowListModel::recountJob()
{
    // The job takes its own `rows`, so it counts them as they stood at this call even if m_bytes
    // changes while it runs.
    return [this, rows = m_bytes] {
        countAllLevels(rows);
        return std::vector<TLevelCounts::TLevel>();
    };
}

std::vector<TLevelCounts::TLevel> TRowListModel::countLevels(const TPackedBytes &rows, qsizetype first,
                                                             qsizetype count, bool added)
{
    if (!countsLevels() || count <= 0)
        return {};
    std::vector<TLevelCounts::TLevel> levels;
    levels.reserve(size_t(count));
    for (qsizetype row = first; row < first + count; ++row)
        levels.push_back(TLevelCounts::levelOf(rows.at(row)));
    return added ? m_levelCounts.add(std::move(levels)) : m_levelCounts.remove(std::move(levels));
}

// A view draws again only the rows a change moved; a row elsewhere whose
// level another row now joins, or leaves, is told of its new mark.
void TRowListModel::tellMarksChanged(const std::vector<TLevelCounts::TLevel> &levels)
{
    // Past this, the whole list is told at once.
    constexpr size_t MaxToldRows = 64;
    if (levels.empty())
        return;
    // The counts say how many rows hold these levels: the search ends at
    // the last of them, mostly near the edit, rather than at the end of
    // the list (a drag of a row hashed every row twice; bench: DragWithin).
    qsizetype held = 0;
    // Levels held by 1 and 3 rows give 4, and the search below stops at its fourth match. A sum
    // above 64 sends one signal for the whole list instead. The binary search relies on `levels`
    // being in ascending order.
    for (const TLevelCounts::TLevel level : levels)
        held += m_levelCounts.countOf(level);
    if (held > qsizetype(MaxToldRows)) {
        emit dataChanged(index(0), index(rowCount() - 1), {RowDuplicateRole});
        return;
    }
    std::vector<int> rows;
    for (int row = 0; row < rowCount() && qsizetype(rows.size()) < held; ++row) {
        if (std::binary_search(levels.cbegin(), levels.cend(), TLevelCounts::levelOf(m_bytes.at(row))))
            rows.push_back(row);
    }
    for (const int row : rows)
        emit dataChanged(index(row), index(row), {RowDuplicateRole});
}

void TRowListModel::tellAllMarksChanged(bool hadDuplicates)
{
    // With no duplicates before or after, no mark can have changed. An empty list has no first and
    // last index to send.
    if ((hadDuplicates || hasDuplicates()) && rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {RowDuplicateRole});
}

void TRowListModel::changeCounts(qsizetype rows, TCountsJob change, bool recounted, bool hadDuplicates)
{
    // One change at a time: callers run settleCounts() before they start another.
    Q_ASSERT(!m_countsChange);
    if (!countsLevels())
        return;
    TCountsChange counts;
    counts.recounted = recounted;
    counts.hadDuplicates = hadDuplicates;
    // `rows` is the number of rows the job has to hash, not the length of the list. Below the
    // limit the job runs here and is done on return; from 8192 on it runs on its own thread, and
    // joinCounts() collects the result.
    if (rows < ConcurrentRows) {
        counts.flipped = change();
        counts.done = true;
    } else {
        counts.job = std::async(std::launch::async, std::move(change));
    }
    m_countsChange = std::move(counts);
}

// Once the edit is through: at once, or when the event loop next runs.
void TRowListModel::tellCountsChange()
{
    // If a later edit settles the change before the event loop gets here, the queued call finds
    // nothing left to do.
    if (m_countsChange && !m_countsChange->done)
        QMetaObject::invokeMethod(this, &TRowListModel::settleCounts, Qt::QueuedConnection);
    else
        settleCounts();
}

void TRowListModel::settleCounts()
{
    joinCounts();
    if (!m_countsChange)
        return;
    // Taken out of the member before any signal goes out, so that a slot which edits the model
    // finds no change pending.
    const TCountsChange counts = *std::exchange(m_countsChange, std::nullopt);
    if (counts.recounted)
        tellAllMarksChanged(counts.hadDuplicates);
    else
        tellMarksChanged(counts.flipped);
}

void TRowListModel::joinCounts() const
{
    // Waits without sending signals, so const readers such as data() can call it while a view
    // paints. The future gives its result once; `done` keeps a second call from asking again.
    if (m_countsChange && !m_countsChange->done) {
        m_countsChange->flipped = m_countsChange->job.get();
        m_countsChange->done = true;
    }
}

bool TRowListModel::isDuplicate(int row) const
{
    joinCounts();
    return countsLevels() && row >= 0 && row < rowCount() && m_levelCounts.isDuplicate(m_bytes.at(row));
}

bool TRowListModel::hasDuplicates() const
{
    joinCounts();
    return countsLevels() && m_levelCounts.hasDuplicates();
}

QVariant TRowListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row());
    case RowBytesRole:
        return bytes(index.row());
    case RowDuplicateRole:
        return isDuplicate(index.row());
    case Qt::AccessibleDescriptionRole:
        if (isDuplicate(index.row()))
            return QCoreApplication::translate("TRowListModel", "Duplicate: this level stands more than once in the list");
        return {};
    default:
        return {};
    }
}

bool TRowListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || holdsFiles() || row < 0 || count <= 0 || row + count > rowCount())
        return false;
    // The last edit's marks are told by row number, so this has to happen while those numbers
    // still hold.
    settleCounts();
    const bool had = hasDuplicates();
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    // As in rearrange(): most rows gone, the rest are counted anew.
    const bool recount = count > rowCount() - count;
    if (!recount) {
        // Started before the rows go: `row` and `count` refer to the old numbering, which the
        // job's own copy keeps.
        changeCounts(count, [this, rows = m_bytes, row, count] { return countLevels(rows, row, count, false); },
                     false, had);
    }
    m_bytes.remove(row, count);
    if (!m_plainTexts)
        m_texts.remove(row, count);
    // The recount has to wait until here, as recountJob() takes m_bytes as it stands.
    if (recount)
        changeCounts(m_bytes.size(), recountJob(), true, had);
    endRemoveRows();
    // After endRemoveRows(), because the rows told of carry their new numbers.
    tellCountsChange();
    return true;
}

void TRowListModel::keepTexts()
{
    if (!m_plainTexts)
        return;
    // Until now each text was its bytes as Latin-1, so the texts of all present rows can be
    // rebuilt from them.
    m_texts = TPackedTexts::latin1Of(m_bytes);
    m_plainTexts = false;
}

void TRowListModel::setRows(const std::vector<TRow> &rows)
{
    // A job still running would write to the counts that are rebuilt below.
    settleCounts();
    beginResetModel();
    m_shown.reset();
    m_files = {};
    m_bytes = packed<TPackedBytes>(rows, bytesOf);
    m_plainTexts = std::ranges::all_of(rows, isPlain);
    m_texts = m_plainTexts ? TPackedTexts() : packed<TPackedTexts>(rows, textOf);
    // No marks are told here: the reset makes views read every row again.
    countAllLevels(m_bytes);
    endResetModel();
}

void TRowListModel::setLevelFiles(const TLevelFiles &files, bool titleFirst, std::vector<int> shown)
{
    settleCounts();
    beginResetModel();
    // The packed rows are emptied, as rows now come from `files` through the entry numbers in
    // `shown`. Counting the empty m_bytes clears the old counts.
    m_bytes.clear();
    m_texts.clear();
    m_plainTexts = true;
    m_files = files;
    m_titleFirst = titleFirst;
    m_shown = std::move(shown);
    countAllLevels(m_bytes);
    endResetModel();
}

void TRowListModel::insertRows(int first, const std::vector<TRow> &rows)
{
    Q_ASSERT(!holdsFiles());
    if (rows.empty())
        return;
    Q_ASSERT(first >= 0 && first <= rowCount());
    settleCounts();
    // One text that differs from its bytes makes the whole list keep texts. This comes before the
    // insertion, so that m_texts has an entry for each old row when the new ones go in.
    if (!std::ranges::all_of(rows, isPlain))
        keepTexts();
    // The last row is inclusive: two rows inserted at 3 are announced as 3 to 4.
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    const TPackedBytes added = packed<TPackedBytes>(rows, bytesOf);
    const std::vector<TLevelCounts::TLevel> flipped = countLevels(added, 0, added.size(), true);
    m_bytes.insert(first, added);
    if (!m_plainTexts)
        m_texts.insert(first, packed<TPackedTexts>(rows, textOf));
    endInsertRows();
    tellMarksChanged(flipped);
}

void TRowListModel::insertLevelEntries(int first, const TPackedBytes &entries)
{
    Q_ASSERT(!holdsFiles());
    if (entries.isEmpty())
        return;
    Q_ASSERT(first >= 0 && first <= rowCount());
    settleCounts();
    const auto plain = [&entries](qsizetype i) {
        const QByteArrayView entry = entries.at(i);
        // An ASCII entry counts as plain without its text being made; the others are compared in
        // full.
        return isAscii(entry) || levelEntryText(entry) == QLatin1StringView(entry);
    };
    // Stops at the first entry that is not plain, since keepTexts() clears m_plainTexts.
    for (qsizetype i = 0; m_plainTexts && i < entries.size(); ++i) {
        if (!plain(i))
            keepTexts();
    }
    TPackedTexts texts;
    if (!m_plainTexts) {
        for (qsizetype i = 0; i < entries.size(); ++i)
            texts.append(levelEntryText(entries.at(i)));
    }
    beginInsertRows(QModelIndex(), first, first + int(entries.size()) - 1);
    const std::vector<TLevelCounts::TLevel> flipped = countLevels(entries, 0, entries.size(), true);
    // In an empty list `first` can only be 0, so the entries become the list as they are.
    if (m_bytes.isEmpty())
        m_bytes = entries;
    else
        m_bytes.insert(first, entries);
    if (!m_plainTexts)
        m_texts.insert(first, texts);
    endInsertRows();
    tellMarksChanged(flipped);
}

void TRowListModel::rearrange(const std::vector<int> &from)
{
    // `from` names, for each new row, the old row it shows. Old rows missing from it are dropped,
    // and none may stand in it twice, as the sizes are used to tell how many go.
    Q_ASSERT(!holdsFiles());
    settleCounts();
    const bool had = hasDuplicates();
    emit layoutAboutToBeChanged();
    // The reverse map, with -1 for a dropped row: for rows A B C D and `from` {2, 0} the list
    // becomes C A, and `to` is {1, -1, 0, -1}.
    std::vector<int> to(size_t(m_bytes.size()), -1);
    for (size_t i = 0; i < from.size(); ++i)
        to[size_t(from[i])] = int(i);
    // Only the rows left out change the counts; when most rows go, the
    // rows kept are counted anew, which costs less.
    const bool recount = to.size() - from.size() > from.size();
    if (countsLevels() && from.size() < to.size() && !recount) {
        std::vector<int> gone;
        gone.reserve(to.size() - from.size());
        for (size_t row = 0; row < to.size(); ++row) {
            if (to[row] < 0)
                gone.push_back(int(row));
        }
        const qsizetype count = qsizetype(gone.size());
        // The numbers in `gone` are old rows, so the job needs the bytes from before picked()
        // replaces them.
        changeCounts(count, [this, rows = m_bytes, gone = std::move(gone)] {
            std::vector<TLevelCounts::TLevel> levels;
            levels.reserve(gone.size());
            for (const int row : gone)
                levels.push_back(TLevelCounts::levelOf(rows.at(row)));
            return m_levelCounts.remove(std::move(levels));
        }, false, had);
    }
    m_bytes = m_bytes.picked(from);
    if (!m_plainTexts)
        m_texts = m_texts.picked(from);
    if (recount)
        changeCounts(m_bytes.size(), recountJob(), true, had);
    // Only the indexes someone holds are moved: the selection's, the
    // current row's, a dragged row's; not one per row of the list.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before) {
        const int row = to[size_t(index.row())];
        // An index on a dropped row becomes invalid, so that its holder does not end up on another
        // row.
        after.append(row < 0 ? QModelIndex() : createIndex(row, 0));
    }
    changePersistentIndexList(before, after);
    // Sent once the rows and held indexes are in their new places, but before layoutChanged(), so
    // that listeners have the mapping before views lay out again.
    emit rowsRearranged(from);
    emit layoutChanged();
    tellCountsChange();
}

} // namespace vantorel
