#pragma once

#include "levels/levelcounts.h"
#include "levels/levelfiles.h"
#include "storage/packedbytes.h"
#include "levels/listrows.h"

#include <QAbstractListModel>

#include <functional>
#include <future>
#include <optional>
#include <vector>

namespace vantorel {

// The rows of a list box: each row's exact bytes and the text shown for
// them, in two packed lists side by side. A row costs its bytes, its text
// and two offsets, and every change of many rows is one pass over the
// lists, copying whole runs of rows, told to the views as one change.
// Whoever keeps the rows (the history) shares them without a cost a row.
// While every row's text is its bytes read as Latin-1, as for rows of
// ASCII bytes, no texts are kept: a row's text is made when asked.
//
// The file browser's rows are instead read from the folder's scan: the
// model holds the scan's lists of names and titles (shared, not copied)
// and which files it shows in which order, and makes a row's bytes and
// text when asked.
class TRowListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit TRowListModel(QObject *parent = nullptr);
    ~TRowListModel() override;

    // Asked for every row each time a view lays out its rows: answered
    // without the generic checks' further virtual calls.
    QModelIndex index(int row, int column = 0, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The text as DisplayRole, the bytes as RowBytesRole.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    QByteArray bytes(int row) const;
    QString text(int row) const;
    // Every row's bytes; for rows of our own, shared with the model.
    TPackedBytes allBytes() const;
    // Every row's text as shown; shared with the model, for rows of our own.
    TPackedTexts allTexts() const;

    // Marks the rows whose level stands in more than one row (a level
    // list's rows): RowDuplicateRole is true for them, and their accessible
    // description says so. The counts follow every change of the rows.
    void setMarksDuplicates(bool marks);
    bool isDuplicate(int row) const;
    bool hasDuplicates() const;

    void setRows(const std::vector<TRow> &rows);
    // Shows level files shown[0], shown[1], ... of `files` as browser
    // rows (browserRowBytes). The rows can then only be replaced as a whole.
    void setLevelFiles(const TLevelFiles &files, bool titleFirst, std::vector<int> shown);
    void clear() { setRows({}); }
    void insertRows(int first, const std::vector<TRow> &rows);
    void appendRows(const std::vector<TRow> &rows) { insertRows(rowCount(), rows); }
    // Level entries as rows (levelEntryRow), shared rather than copied
    // when the model is empty.
    void insertLevelEntries(int first, const TPackedBytes &entries);
    void appendLevelEntries(const TPackedBytes &entries) { insertLevelEntries(rowCount(), entries); }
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
    bool holdsFiles() const { return m_shown.has_value(); }
    bool countsLevels() const { return m_marksDuplicates && !holdsFiles(); }
    // Counts `rows` anew.
    void countAllLevels(const TPackedBytes &rows);
    std::vector<TLevelCounts::TLevel> countLevels(const TPackedBytes &rows, qsizetype first, qsizetype count,
                                                  bool added);
    void tellMarksChanged(const std::vector<TLevelCounts::TLevel> &levels);
    void tellAllMarksChanged(bool hadDuplicates);

    // A long edit's change of the counts runs on a thread of its own,
    // beside the rest of the edit (its save); the counts are read only
    // once it is done, and the marks it changed are told when the event
    // loop next runs, before the views draw. A short one runs at once and
    // is told once the edit is through, as ever.
    // `change` returns the levels whose marks flipped; `recounted`, that
    // it counted every row anew (then every row is told).
    using TCountsJob = std::function<std::vector<TLevelCounts::TLevel>()>;
    void changeCounts(qsizetype rows, TCountsJob change, bool recounted, bool hadDuplicates);
    TCountsJob recountJob();
    void tellCountsChange();
    void settleCounts();
    void joinCounts() const;

    // The rows' texts are kept from now on.
    void keepTexts();

    TPackedBytes m_bytes;
    // Empty while m_plainTexts.
    TPackedTexts m_texts;
    bool m_plainTexts = true;
    // Set while the rows are the scan's level files.
    TLevelFiles m_files;
    bool m_titleFirst = false;
    std::optional<std::vector<int>> m_shown;
    bool m_marksDuplicates = false;
    TLevelCounts m_levelCounts;
    struct TCountsChange
    {
        std::future<std::vector<TLevelCounts::TLevel>> job;
        bool recounted = false;
        bool hadDuplicates = false;
        bool done = false; // job joined: its result is in flipped
        std::vector<TLevelCounts::TLevel> flipped;
    };
    // Made and not told yet; after m_levelCounts, which its job changes.
    mutable std::optional<TCountsChange> m_countsChange;
};

} // namespace vantorel
