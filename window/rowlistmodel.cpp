#include "window/rowlistmodel.h"

#include <algorithm>
#include <iterator>

namespace vantorel {

namespace {

// `list` less `count` rows from `row`. A list shared with another holder
// (the history keeps the rows it last saw) is not copied whole to be cut:
// only the rows that stay are taken into a list of their own.
template<typename List>
void removeFrom(List &list, int row, int count)
{
    if (list.isDetached()) {
        list.remove(row, count);
        return;
    }
    List kept;
    kept.reserve(list.size() - count);
    std::copy(list.cbegin(), list.cbegin() + row, std::back_inserter(kept));
    std::copy(list.cbegin() + row + count, list.cend(), std::back_inserter(kept));
    list = std::move(kept);
}

// Row i of the result is row from[i] of `list`; rows are moved out of a
// list no one else holds, and copied out of a shared one, which moving
// would first copy whole.
template<typename List>
List rearranged(List list, const std::vector<int> &from)
{
    List result;
    result.reserve(qsizetype(from.size()));
    if (list.isDetached()) {
        for (const int row : from)
            result.append(std::move(list[row]));
    } else {
        for (const int row : from)
            result.append(list.at(row));
    }
    return result;
}

} // namespace

TRowListModel::TRowListModel(QObject *parent)
    : QAbstractListModel(parent)
{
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
    return holdsFiles() ? browserRowBytes(m_files, m_titleFirst, (*m_shown)[size_t(row)]) : m_bytes.at(row);
}

QString TRowListModel::text(int row) const
{
    return holdsFiles() ? browserRowText(m_files, m_titleFirst, (*m_shown)[size_t(row)]) : m_texts.at(row);
}

QByteArrayList TRowListModel::allBytes() const
{
    if (!holdsFiles())
        return m_bytes;
    QByteArrayList all;
    all.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        all.append(bytes(row));
    return all;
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
    default:
        return {};
    }
}

bool TRowListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || holdsFiles() || row < 0 || count <= 0 || row + count > rowCount())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    removeFrom(m_bytes, row, count);
    removeFrom(m_texts, row, count);
    endRemoveRows();
    return true;
}

void TRowListModel::setRows(const std::vector<TRow> &rows)
{
    beginResetModel();
    m_shown.reset();
    m_files = {};
    m_bytes.clear();
    m_texts.clear();
    m_bytes.reserve(qsizetype(rows.size()));
    m_texts.reserve(qsizetype(rows.size()));
    for (const TRow &row : rows) {
        m_bytes.append(row.bytes);
        m_texts.append(row.text);
    }
    endResetModel();
}

void TRowListModel::setLevelFiles(const TLevelFiles &files, bool titleFirst, std::vector<int> shown)
{
    beginResetModel();
    m_bytes.clear();
    m_texts.clear();
    m_files = files;
    m_titleFirst = titleFirst;
    m_shown = std::move(shown);
    endResetModel();
}

void TRowListModel::insertRows(int first, const std::vector<TRow> &rows)
{
    Q_ASSERT(!holdsFiles());
    if (rows.empty())
        return;
    Q_ASSERT(first >= 0 && first <= rowCount());
    const auto count = qsizetype(rows.size());
    beginInsertRows(QModelIndex(), first, first + int(count) - 1);
    // Room made once, then filled: one move of the rows below.
    m_bytes.insert(first, count, QByteArray());
    m_texts.insert(first, count, QString());
    for (qsizetype i = 0; i < count; ++i) {
        m_bytes[first + i] = rows[size_t(i)].bytes;
        m_texts[first + i] = rows[size_t(i)].text;
    }
    endInsertRows();
}

void TRowListModel::rearrange(const std::vector<int> &from)
{
    Q_ASSERT(!holdsFiles());
    emit layoutAboutToBeChanged();
    std::vector<int> to(size_t(m_bytes.size()), -1);
    for (size_t i = 0; i < from.size(); ++i)
        to[size_t(from[i])] = int(i);
    m_bytes = rearranged(std::move(m_bytes), from);
    m_texts = rearranged(std::move(m_texts), from);
    // Only the indexes someone holds are moved: the selection's, the
    // current row's, a dragged row's; not one per row of the list.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before) {
        const int row = to[size_t(index.row())];
        after.append(row < 0 ? QModelIndex() : createIndex(row, 0));
    }
    changePersistentIndexList(before, after);
    emit rowsRearranged(from);
    emit layoutChanged();
}

} // namespace vantorel
