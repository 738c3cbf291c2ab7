#pragma once

#include "window/listrows.h"

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QStringList>

#include <vector>

namespace vantorel {

// The rows of a list box: each row's exact bytes and the text shown for
// them, in two lists side by side. A row costs its bytes and its text and
// nothing else, and every change of many rows is one pass over the lists,
// told to the views as one change.
class TRowListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit TRowListModel(QObject *parent = nullptr);

    // Asked for every row each time a view lays out its rows: answered
    // without the generic checks' further virtual calls.
    QModelIndex index(int row, int column = 0, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The text as DisplayRole, the bytes as RowBytesRole.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    const QByteArray &bytes(int row) const { return m_bytes.at(row); }
    const QString &text(int row) const { return m_texts.at(row); }
    // Every row's bytes, shared with the model: no copy of the rows.
    const QByteArrayList &allBytes() const { return m_bytes; }

    void setRows(const std::vector<TRow> &rows);
    void clear() { setRows({}); }
    void insertRows(int first, const std::vector<TRow> &rows);
    void appendRows(const std::vector<TRow> &rows) { insertRows(rowCount(), rows); }
    // Puts the rows in a new order: row i becomes what row from[i] was; the
    // rows `from` leaves out are removed. Indexes held on rows (the current
    // row, a row being dragged) follow their rows, or become invalid when
    // their row is removed.
    void rearrange(const std::vector<int> &from);

signals:
    // Sent by rearrange() once the rows are in their new order, just before
    // the views hear of it, for whoever keeps a value per row.
    void rowsRearranged(const std::vector<int> &from);

private:
    QByteArrayList m_bytes;
    QStringList m_texts;
};

} // namespace vantorel
