#pragma once

#include <QList>
#include <QObject>

#include <vector>

class QItemSelection;
class QItemSelectionModel;

namespace vantorel {

// The rows a list's selection model holds, in ascending order.
//
// Reading Qt's selection copies each of its ranges, a few atomic operations
// a range, and the window asks on every keystroke (the menus' state) and
// again in most actions. A selection of many separate rows made that the
// dearest part of an edit. So the rows are read from Qt once and then
// follow the selectionChanged signal's changes row by row. A change of the
// model's rows makes them be read again; a reset of the model, which leaves
// Qt's selection empty, does not.
class TSelectedRows : public QObject
{
    Q_OBJECT

public:
    explicit TSelectedRows(QItemSelectionModel *selection);

    QList<int> rows();

private:
    void follow(const QItemSelection &selected, const QItemSelection &deselected);
    void mark(const QItemSelection &ranges, char value);
    void forget();
    void startEmpty();
    void read();

    QItemSelectionModel *m_selection;
    // One flag a row of the model, while m_known.
    std::vector<char> m_marked;
    bool m_known = false;
    // m_marked as a list, while m_listed.
    QList<int> m_rows;
    bool m_listed = false;
};

} // namespace vantorel
