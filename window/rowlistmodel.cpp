#include "window/rowlistmodel.h"

namespace vantorel {

TRowListModel::TRowListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

QModelIndex TRowListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || row >= m_bytes.size() || column != 0 || parent.isValid())
        return {};
    return createIndex(row, column);
}

int TRowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_bytes.size());
}

QVariant TRowListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_texts.at(index.row());
    case RowBytesRole:
        return m_bytes.at(index.row());
    default:
        return {};
    }
}

bool TRowListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_bytes.remove(row, count);
    m_texts.remove(row, count);
    endRemoveRows();
    return true;
}

void TRowListModel::setRows(const std::vector<TRow> &rows)
{
    beginResetModel();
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

void TRowListModel::insertRows(int first, const std::vector<TRow> &rows)
{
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
    emit layoutAboutToBeChanged();
    std::vector<int> to(size_t(m_bytes.size()), -1);
    QByteArrayList bytes;
    QStringList texts;
    bytes.reserve(qsizetype(from.size()));
    texts.reserve(qsizetype(from.size()));
    for (size_t i = 0; i < from.size(); ++i) {
        to[size_t(from[i])] = int(i);
        bytes.append(std::move(m_bytes[from[i]]));
        texts.append(std::move(m_texts[from[i]]));
    }
    m_bytes = std::move(bytes);
    m_texts = std::move(texts);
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
