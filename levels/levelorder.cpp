#include "levels/levelorder.h"

#include "levels/levelfiles.h"
#include "levels/listrows.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace vantorel {

namespace {

// The title of a level entry: between " <" after the file name and the
// last '>'.
QByteArrayView levelEntryTitle(QByteArrayView entry, qsizetype nameLength)
{
    const QByteArrayView rest = entry.sliced(nameLength);
    if (rest.startsWith(" <") && rest.endsWith('>'))
        return rest.sliced(2).chopped(1);
    return {};
}

std::vector<int> identity(int count)
{
    std::vector<int> rows(size_t(std::max(count, 0)));
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

} // namespace

QByteArrayView LevelEntryFileName(QByteArrayView entry)
{
    // As ExtractLevelFileName: the name ends two characters before the
    // first '<'.
    const qsizetype lt = entry.indexOf('<');
    return lt >= 1 ? entry.first(lt - 1) : entry;
}

std::vector<int> SortedLevelRows(const TPackedBytes &entries, TLevelSortKey key, bool descending)
{
    // The rows as the browser's level files, so that both lists sort alike.
    TLevelFiles files;
    files.names.reserve(entries.size(), 0);
    files.titles.reserve(entries.size(), 0);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArrayView entry = entries.at(i);
        const QByteArrayView name = LevelEntryFileName(entry);
        files.names.append(name);
        files.titles.append(levelEntryTitle(entry, name.size()));
    }
    std::vector<int> rows = browserOrder(files, key == TLevelSortKey::Title, QString());
    if (descending)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

std::vector<int> ReversedLevelRows(int count)
{
    std::vector<int> rows = identity(count);
    std::reverse(rows.begin(), rows.end());
    return rows;
}

std::vector<int> ShuffledLevelRows(int count, QRandomGenerator &random)
{
    std::vector<int> rows = identity(count);
    // Fisher-Yates: row i swaps with one of rows 0..i, each as likely.
    for (int i = count - 1; i > 0; --i)
        std::swap(rows[size_t(i)], rows[size_t(random.bounded(i + 1))]);
    return rows;
}

std::vector<bool> DuplicateLevelRows(const TPackedBytes &entries)
{
    QHash<QByteArrayView, int> counts;
    counts.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        ++counts[LevelEntryFileName(entries.at(i))];
    std::vector<bool> duplicate(size_t(entries.size()));
    if (counts.size() == entries.size())
        return duplicate;
    for (qsizetype i = 0; i < entries.size(); ++i)
        duplicate[size_t(i)] = counts.value(LevelEntryFileName(entries.at(i))) > 1;
    return duplicate;
}

std::vector<int> WithoutDuplicateLevels(const TPackedBytes &entries)
{
    QSet<QByteArrayView> seen;
    seen.reserve(entries.size());
    std::vector<int> rows;
    rows.reserve(size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArrayView name = LevelEntryFileName(entries.at(i));
        if (!seen.contains(name)) {
            seen.insert(name);
            rows.push_back(int(i));
        }
    }
    return rows;
}

bool KeepsLevelRows(const std::vector<int> &from, int count)
{
    if (int(from.size()) != count)
        return false;
    for (int i = 0; i < count; ++i) {
        if (from[size_t(i)] != i)
            return false;
    }
    return true;
}

} // namespace vantorel
