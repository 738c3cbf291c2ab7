#include "levels/levelorder.h"

#include "levels/bytetext.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cstring>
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

// A row as the browser shows it: "first <second>".
struct TEntryParts
{
    QByteArrayView first;
    QByteArrayView second;
};

// Compares the bytes "a.first <a.second>" with "b.first <b.second>", as
// QByteArray's operator< would, without joining them.
int compareJoined(const TEntryParts &a, const TEntryParts &b)
{
    const QByteArrayView left[] = {a.first, " <", a.second, ">"};
    const QByteArrayView right[] = {b.first, " <", b.second, ">"};
    size_t l = 0;
    size_t r = 0;
    qsizetype lAt = 0;
    qsizetype rAt = 0;
    for (;;) {
        while (l < 4 && lAt == left[l].size()) {
            ++l;
            lAt = 0;
        }
        while (r < 4 && rAt == right[r].size()) {
            ++r;
            rAt = 0;
        }
        if (l == 4 || r == 4)
            return int(r == 4) - int(l == 4);
        const qsizetype n = std::min(left[l].size() - lAt, right[r].size() - rAt);
        if (const int c = std::memcmp(left[l].data() + lAt, right[r].data() + rAt, size_t(n)))
            return c;
        lAt += n;
        rAt += n;
    }
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ASCII reads the same as UTF-8 and as Windows-1252, and folds by its
// capitals alone.
QChar *appendFoldedAscii(QChar *out, QByteArrayView bytes)
{
    for (const char c : bytes)
        *out++ = QChar(char16_t(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    return out;
}

// The four UTF-16 code units of `text` from `from` as one number that
// orders as the texts do (a text that ends counts as ending in zeros).
quint64 packedChars(QStringView text, qsizetype from)
{
    quint64 packed = 0;
    for (qsizetype i = from; i < from + 4; ++i)
        packed = (packed << 16) | (i < text.size() ? text[i].unicode() : 0u);
    return packed;
}

// The shown and folded text of every row, end to end in one buffer, made
// once for a sort: ASCII directly, anything else through the text the row
// shows. Each row's room is there before it is written: an ASCII row takes
// exactly its bytes and three characters.
class TFoldedKeys
{
public:
    explicit TFoldedKeys(const std::vector<TEntryParts> &parts)
    {
        // Decoding makes no more characters than bytes.
        qsizetype bound = 0;
        for (const TEntryParts &p : parts)
            bound += p.first.size() + p.second.size() + 3;
        m_text.resize(bound);
        m_ends.reserve(parts.size());
        qsizetype end = 0;
        for (const TEntryParts &p : parts) {
            if (isAscii(p.first) && isAscii(p.second)) {
                QChar *out = appendFoldedAscii(m_text.data() + end, p.first);
                *out++ = u' ';
                *out++ = u'<';
                out = appendFoldedAscii(out, p.second);
                *out++ = u'>';
                end = out - m_text.constData();
            } else {
                const QString folded = displayEntry(p.first, p.second).toCaseFolded();
                // Folding may lengthen a text.
                if (end + folded.size() > m_text.size())
                    m_text.resize(std::max(m_text.size() * 2, end + folded.size()));
                std::copy(folded.begin(), folded.end(), m_text.data() + end);
                end += folded.size();
            }
            m_ends.push_back(end);
        }
        m_text.truncate(end);
    }

    // The characters every key starts with.
    qsizetype commonPrefixLength() const
    {
        if (m_ends.empty())
            return 0;
        const QStringView first = at(0);
        qsizetype common = first.size();
        for (int row = 1; row < int(m_ends.size()) && common > 0; ++row) {
            const QStringView key = at(row);
            const qsizetype n = std::min(common, key.size());
            qsizetype i = 0;
            while (i < n && key[i] == first[i])
                ++i;
            common = i;
        }
        return common;
    }

    QStringView at(int row) const
    {
        const qsizetype from = row == 0 ? 0 : m_ends[size_t(row - 1)];
        return QStringView(m_text).sliced(from, m_ends[size_t(row)] - from);
    }

private:
    QString m_text;
    std::vector<qsizetype> m_ends;
};

using TOrderIt = std::vector<std::pair<quint64, int>>::iterator;

// Sorts the rows [begin, end), whose keys agree before `from`, by their
// keys: by four characters at a time taken as one number, a sort of
// numbers, then each run of rows whose numbers are equal by the next four.
// Rows whose keys end within those characters are equal but for their
// length and, at last, their bytes; rows of the same bytes keep their
// order.
void sortByChars(const TFoldedKeys &keys, const std::vector<TEntryParts> &parts, TOrderIt begin, TOrderIt end,
                 qsizetype from)
{
    for (auto it = begin; it != end; ++it)
        it->first = packedChars(keys.at(it->second), from);
    std::sort(begin, end, [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto run = begin; run != end;) {
        auto runEnd = std::find_if(run, end, [&](const auto &row) { return row.first != run->first; });
        if (runEnd - run > 1) {
            const auto restOf = [&](const auto &row) {
                const QStringView key = keys.at(row.second);
                return key.sliced(std::min(from + 4, key.size()));
            };
            const bool ended = std::all_of(run, runEnd, [&](const auto &row) { return keys.at(row.second).size() <= from + 4; });
            // Copies of one row go no deeper than here.
            const bool equal = std::all_of(run + 1, runEnd, [&](const auto &row) { return restOf(row) == restOf(*run); });
            if (ended || equal) {
                // Equal keys: by their bytes, and rows that are the same
                // bytes keep their order. Duplicate rows are common, so a
                // run of one row's copies is seen at once.
                const auto sameBytes = [&](const auto &row) {
                    return compareJoined(parts[size_t(row.second)], parts[size_t(run->second)]) == 0;
                };
                if (std::all_of(run + 1, runEnd, sameBytes)) {
                    std::sort(run, runEnd, [](const auto &a, const auto &b) { return a.second < b.second; });
                } else {
                    std::sort(run, runEnd, [&](const auto &a, const auto &b) {
                        const qsizetype left = keys.at(a.second).size();
                        const qsizetype right = keys.at(b.second).size();
                        if (left != right)
                            return left < right;
                        const int byBytes = compareJoined(parts[size_t(a.second)], parts[size_t(b.second)]);
                        return byBytes != 0 ? byBytes < 0 : a.second < b.second;
                    });
                }
            } else {
                sortByChars(keys, parts, run, runEnd, from + 4);
            }
        }
        run = runEnd;
    }
}

std::vector<int> identity(int count)
{
    std::vector<int> rows(size_t(std::max(count, 0)));
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

} // namespace

std::vector<int> sortedLevelRows(const TPackedBytes &entries, TLevelSortKey key, bool descending)
{
    // The order of the file browser (browserOrder): by "first <second>" as
    // shown and folded, rows equal but for case by those bytes. Built here
    // without a string a row: every key is folded once into one buffer,
    // and ties compare the parts in place.
    const qsizetype count = entries.size();
    std::vector<TEntryParts> parts;
    parts.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArrayView entry = entries.at(i);
        const QByteArrayView name = levelEntryFileName(entry);
        const QByteArrayView title = levelEntryTitle(entry, name.size());
        parts.push_back(key == TLevelSortKey::Title ? TEntryParts{title, name} : TEntryParts{name, title});
    }
    const TFoldedKeys keys(parts);
    std::vector<std::pair<quint64, int>> order;
    order.reserve(size_t(count));
    for (int row = 0; row < int(count); ++row)
        order.emplace_back(0, row);
    // Where the keys start to differ: level lists often name "level_..."
    // throughout.
    sortByChars(keys, parts, order.begin(), order.end(), keys.commonPrefixLength());
    std::vector<int> rows;
    rows.reserve(size_t(count));
    for (const auto &[prefix, row] : order)
        rows.push_back(row);
    if (descending)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

std::vector<int> reversedLevelRows(int count)
{
    std::vector<int> rows = identity(count);
    std::reverse(rows.begin(), rows.end());
    return rows;
}

std::vector<int> shuffledLevelRows(int count, QRandomGenerator &random)
{
    std::vector<int> rows = identity(count);
    // Fisher-Yates: row i swaps with one of rows 0..i, each as likely.
    for (int i = count - 1; i > 0; --i)
        std::swap(rows[size_t(i)], rows[size_t(random.bounded(i + 1))]);
    return rows;
}

std::vector<int> withoutDuplicateLevels(const TPackedBytes &entries)
{
    QSet<QByteArrayView> seen;
    seen.reserve(entries.size());
    std::vector<int> rows;
    rows.reserve(size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArrayView name = levelEntryFileName(entries.at(i));
        if (!seen.contains(name)) {
            seen.insert(name);
            rows.push_back(int(i));
        }
    }
    return rows;
}

bool keepsLevelRows(const std::vector<int> &from, int count)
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
