#pragma once

#include <QByteArray>
#include <QObject>

#include <vector>

class QComboBox;
class QLineEdit;

namespace vantorel {

class TDragListBox;
struct TRow;

// The left-hand panel: the level files of the game folder with their
// titles, in the order the "Filter / Sort" box picks, filtered by the
// filter edit.
class TFileBrowserPanel : public QObject
{
    Q_OBJECT

public:
    TFileBrowserPanel(QComboBox *orderBox, QLineEdit *filterEdit, TDragListBox *browser);

    TDragListBox *browser() const { return m_browser; }
    bool isEmpty() const;
    // Rows read "title <file name>" rather than "file name <title>".
    bool titleFirst() const;

    void clear();
    // Lists the level files of `folder` again.
    void refresh(const QByteArray &folder);
    // A press on a row starts a drag of it.
    void pressed();

    bool hasCurrentRow() const;
    // The level entry of the current row, its title read from `folder`.
    // Throws TFileError when the file cannot be read.
    QByteArray currentEntry(const QByteArray &folder) const;
    // Appends the level entries of the selected rows, or of every row, to
    // `rows`; throws TFileError at the first level file that cannot be
    // read, with the rows made before it in `rows`.
    void makeLevelRows(bool selectedOnly, const QByteArray &folder, std::vector<TRow> &rows) const;

private:
    QComboBox *m_orderBox;
    QLineEdit *m_filterEdit;
    TDragListBox *m_browser;
};

} // namespace vantorel
