#include "window/rowbytescache.h"

#include "window/listrows.h"

#include <QListWidget>

namespace vantorel {

namespace {

const QString CacheName = QStringLiteral("vantorel-row-bytes");

} // namespace

TRowBytesCache *TRowBytesCache::existing(const QListWidget *list)
{
    return dynamic_cast<TRowBytesCache *>(list->findChild<QObject *>(CacheName, Qt::FindDirectChildrenOnly));
}

TRowBytesCache *TRowBytesCache::of(const QListWidget *list)
{
    TRowBytesCache *cache = existing(list);
    // Logically const: the cache only mirrors what the list holds.
    return cache ? cache : new TRowBytesCache(const_cast<QListWidget *>(list));
}

TRowBytesCache::TRowBytesCache(QListWidget *list)
    : QObject(list)
    , m_list(list)
    , m_model(list->model())
{
    setObjectName(CacheName);
    const QAbstractItemModel *model = m_model;
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { inserted(first, last); });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { removed(first, last); });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &top, const QModelIndex &bottom, const QList<int> &roles) {
                changed(top.row(), bottom.row(), roles);
            });
    connect(model, &QAbstractItemModel::modelReset, this, &TRowBytesCache::reread);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TRowBytesCache::reread);
    connect(model, &QAbstractItemModel::rowsMoved, this, &TRowBytesCache::reread);
}

QByteArrayList TRowBytesCache::bytes() const
{
    // Asked from a slot of the list's model that runs before ours, the
    // cache may not have heard of the change yet.
    if (!m_stale && m_bytes.size() != m_list->count())
        m_stale = true;
    if (m_stale) {
        m_bytes.clear();
        m_bytes.reserve(m_list->count());
        for (int i = 0; i < m_list->count(); ++i)
            m_bytes.append(rowBytes(m_list->item(i)));
        m_stale = false;
    }
    return m_bytes;
}

void TRowBytesCache::assign(int first, const std::vector<TRow> &rows)
{
    if (m_stale || first + qsizetype(rows.size()) > m_bytes.size()) {
        m_stale = true;
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i)
        m_bytes[first + qsizetype(i)] = rows[i].bytes;
}

void TRowBytesCache::inserted(int first, int last)
{
    if (m_stale || first > m_bytes.size()) {
        m_stale = true;
        return;
    }
    m_bytes.insert(first, last - first + 1, QByteArray());
    if (m_expectAssign)
        return;
    for (int row = first; row <= last; ++row)
        m_bytes[row] = rowBytes(m_list->item(row));
}

void TRowBytesCache::removed(int first, int last)
{
    if (m_stale || last >= m_bytes.size()) {
        m_stale = true;
        return;
    }
    m_bytes.remove(first, last - first + 1);
}

void TRowBytesCache::changed(int first, int last, const QList<int> &roles)
{
    if (m_stale || (!roles.isEmpty() && !roles.contains(RowBytesRole)))
        return;
    if (last >= m_bytes.size()) {
        m_stale = true;
        return;
    }
    for (int row = first; row <= last; ++row)
        m_bytes[row] = rowBytes(m_list->item(row));
}

// After a reset the list is most often empty (cleared), and the cache
// exact at once. Asks the model, not the list: the model is cleared once
// more while the list is destroyed.
void TRowBytesCache::reread()
{
    m_bytes.clear();
    m_stale = m_model->rowCount() != 0;
}

} // namespace vantorel
