#include "levels/listrows.h"

#include "levels/levelfiles.h"
#include "levels/levellist.h"
#include "levels/bytetext.h"
#include "storage/asciitext.h"

#include <algorithm>
#include <numeric>
#include <type_traits>

namespace vantorel {

namespace {

bool equalFolded(const QChar *a, const QChar *b, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (foldedAscii(a[i].unicode()) != foldedAscii(b[i].unicode()))
            return false;
    }
    return true;
}

// The order of `count` rows sorted by their folded texts (keyOf(i), a
// QStringView, or a QByteArrayView of ASCII); rows equal but for case are ordered by `bytesLess`, so the
// order is always the same.
template <typename KeyOf, typename BytesLess>
std::vector<size_t> sortedOrder(size_t count, KeyOf keyOf, BytesLess bytesLess)
{
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int byKey = keyOf(a).compare(keyOf(b), Qt::CaseSensitive);
        return byKey != 0 ? byKey < 0 : bytesLess(a, b);
    });
    return order;
}

} // namespace

bool matchesFilter(QStringView candidate, QStringView filter)
{
    if (candidate.isEmpty() || filter.isEmpty())
        return true;
    const qsizetype last = candidate.size() - filter.size();
    for (qsizetype i = 0; i <= last; ++i) {
        if (equalFolded(candidate.constData() + i, filter.constData(), filter.size()))
            return true;
    }
    return false;
}

QByteArray browserRowBytes(const TLevelFiles &files, bool titleFirst, int file)
{
    const QByteArrayView first = titleFirst ? files.titles.at(file) : files.names.at(file);
    const QByteArrayView second = titleFirst ? files.names.at(file) : files.titles.at(file);
    QByteArray bytes;
    bytes.reserve(first.size() + second.size() + 3);
    bytes.append(first).append(" <").append(second).append('>');
    return bytes;
}

QString browserRowText(const TLevelFiles &files, bool titleFirst, int file)
{
    return titleFirst ? displayEntry(files.titles.at(file), files.names.at(file))
                      : displayEntry(files.names.at(file), files.titles.at(file));
}

namespace {

bool isAsciiFile(const TLevelFiles &files, int file)
{
    return isAscii(files.names.at(file)) && isAscii(files.titles.at(file));
}

// The key of an ASCII row: its bytes, folded as QString::toCaseFolded()
// folds ASCII, so that it sorts as the row's folded text would.
void appendFoldedKey(QByteArray &keys, QByteArrayView bytes)
{
    for (const char c : bytes)
        keys.append(caseFoldedAscii(c));
}

void appendFoldedKey(QString &keys, const QString &text)
{
    keys.append(text.toCaseFolded());
}

// The shown files of the browser in its order. `Keys` holds the folded
// texts end to end, each a span of it: one allocation instead of one a
// row, for as long as the sort takes; a folder of ASCII names and titles
// keeps them as bytes, half the room of the texts (bench:
// Memory/editor_window).
template<typename Keys>
std::vector<int> sortedFiles(const TLevelFiles &files, bool titleFirst, const QString &filter)
{
    std::vector<int> shown;
    qsizetype bound = 0;
    for (int i = 0; i < int(files.names.size()); ++i)
        bound += files.names.at(i).size() + files.titles.at(i).size() + 3;
    Keys keys;
    keys.reserve(bound);
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    for (int i = 0; i < int(files.names.size()); ++i) {
        const QByteArrayView first = titleFirst ? files.titles.at(i) : files.names.at(i);
        const QByteArrayView second = titleFirst ? files.names.at(i) : files.titles.at(i);
        qsizetype shownFirst = 0;
        const QString text = displayEntry(first, second, &shownFirst);
        if (!matchesFilter(QStringView(text).first(shownFirst), filter))
            continue;
        shown.push_back(i);
        const qsizetype start = keys.size();
        if constexpr (std::is_same_v<Keys, QByteArray>) {
            appendFoldedKey(keys, first);
            keys.append(" <");
            appendFoldedKey(keys, second);
            keys.append('>');
        } else {
            // The row's text is made again when it is drawn.
            appendFoldedKey(keys, text);
        }
        spans.emplace_back(start, keys.size() - start);
    }
    const auto keyOf = [&](size_t row) {
        using View = std::conditional_t<std::is_same_v<Keys, QByteArray>, QByteArrayView, QStringView>;
        return View(keys).sliced(spans[row].first, spans[row].second);
    };
    const std::vector<size_t> order = sortedOrder(shown.size(), keyOf, [&](size_t a, size_t b) {
        return browserRowBytes(files, titleFirst, shown[a]) < browserRowBytes(files, titleFirst, shown[b]);
    });
    std::vector<int> rows;
    rows.reserve(order.size());
    for (const size_t i : order)
        rows.push_back(shown[i]);
    return rows;
}

} // namespace

std::vector<int> browserOrder(const TLevelFiles &files, bool titleFirst, const QString &filter)
{
    for (int i = 0; i < int(files.names.size()); ++i) {
        if (!isAsciiFile(files, i))
            return sortedFiles<QString>(files, titleFirst, filter);
    }
    return sortedFiles<QByteArray>(files, titleFirst, filter);
}

void sortRows(std::vector<TRow> &rows)
{
    std::vector<QString> keys;
    keys.reserve(rows.size());
    for (const TRow &row : rows)
        keys.push_back(row.text.toCaseFolded());
    const std::vector<size_t> order = sortedOrder(
        rows.size(), [&](size_t row) { return QStringView(keys[row]); },
        [&](size_t a, size_t b) { return rows[a].bytes < rows[b].bytes; });
    std::vector<TRow> sorted;
    sorted.reserve(rows.size());
    for (const size_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

TRow levelEntryRow(const QByteArray &entry)
{
    return {entry, levelEntryText(entry)};
}

QString levelEntryText(QByteArrayView entry)
{
    // The title follows the file name after " <"; each part is decoded on
    // its own.
    const QByteArrayView name = levelEntryFileName(entry);
    const QByteArrayView title = levelEntryTitle(entry, name.size());
    if (!title.isNull())
        return displayEntry(name, title);
    return displayText(entry.toByteArray());
}

std::vector<TRow> levelEntryRows(const QByteArrayList &entries)
{
    std::vector<TRow> rows;
    rows.reserve(size_t(entries.size()));
    for (const QByteArray &entry : entries)
        rows.push_back(levelEntryRow(entry));
    return rows;
}

TRow plainRow(const QByteArray &bytes)
{
    return {bytes, displayText(bytes)};
}

} // namespace vantorel
