#pragma once

#include <QByteArrayList>
#include <QObject>

#include <vector>

class QAbstractItemModel;
class QListWidget;

namespace vantorel {

struct TRow;

// The exact bytes of every row of a list box, kept beside its items as rows
// come and go, so that reading them all (each save does) costs no visit of
// every item. It follows the list's model: rows inserted, removed and
// changed, and a reset or reordering, after which it reads the items again.
class TRowBytesCache : public QObject
{
public:
    // The cache of `list`, made on first use.
    static TRowBytesCache *of(const QListWidget *list);
    // The cache of `list` if it has one, else null.
    static TRowBytesCache *existing(const QListWidget *list);

    QByteArrayList bytes() const;
    // Rows `first`... of the list took the bytes of `rows` without the
    // list's model telling of it.
    void assign(int first, const std::vector<TRow> &rows);
    // Rows about to be inserted whose bytes come by assign(); until then
    // the cache reads none from their items.
    void expectAssign(bool expect) { m_expectAssign = expect; }
    // Makes the next read take the bytes from the items again.
    void invalidate() { m_stale = true; }

private:
    explicit TRowBytesCache(QListWidget *list);

    void inserted(int first, int last);
    void removed(int first, int last);
    void changed(int first, int last, const QList<int> &roles);
    void reread();

    QListWidget *m_list;
    const QAbstractItemModel *m_model;
    mutable QByteArrayList m_bytes;
    // Set when the list changed in a way the cache cannot follow row by
    // row; the next read takes the bytes from the items again.
    mutable bool m_stale = true;
    bool m_expectAssign = false;
};

} // namespace vantorel
