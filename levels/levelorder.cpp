#include "levels/levelorder.h"

#include "levels/bytetext.h"
#include "levels/levellist.h"
#include "storage/asciitext.h"

#include <QtEndian>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <numeric>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vantorel {

namespace {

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

// Eight bytes at once: each byte of `chunk` from 'A' to 'Z' made lower case,
// and the high bits of all eight or'ed into `high` (bytes beyond ASCII set
// theirs; the folding of such a chunk is thrown away).
quint64 foldedChunk(quint64 chunk, quint64 &high)
{
    constexpr quint64 Ones = 0x0101010101010101ULL;
    constexpr quint64 HighBits = 0x8080808080808080ULL;
    high |= chunk;
    const quint64 sevenBits = chunk & ~HighBits;
    // A byte's high bit comes on from 'A' up, and from past 'Z' up.
    const quint64 fromA = sevenBits + (0x80 - 'A') * Ones;
    const quint64 pastZ = sevenBits + (0x80 - 'Z' - 1) * Ones;
    return chunk | (((fromA ^ pastZ) & HighBits) >> 2);
}

// ASCII reads the same as UTF-8 and as Windows-1252, and folds by its
// capitals alone. Ors the bytes into `high`, so that a byte beyond ASCII
// shows.
char *appendFoldedAscii(char *out, QByteArrayView bytes, quint64 &high)
{
    const char *in = bytes.data();
    qsizetype left = bytes.size();
    const auto foldEight = [&high](char *to, const char *from) {
        quint64 chunk;
        std::memcpy(&chunk, from, 8);
        chunk = foldedChunk(chunk, high);
        std::memcpy(to, &chunk, 8);
    };
    if (left >= 8) {
        for (; left >= 8; left -= 8, in += 8, out += 8)
            foldEight(out, in);
        // The last bytes as the eight that end the text, folded once more
        // where they overlap: folding twice changes nothing.
        if (left > 0)
            foldEight(out + left - 8, in + left - 8);
        return out + left;
    }
    for (; left > 0; --left) {
        const char c = *in++;
        high |= quint64(static_cast<unsigned char>(c));
        *out++ = caseFoldedAscii(c);
    }
    return out;
}

char16_t *appendFoldedAscii(char16_t *out, QByteArrayView bytes)
{
    for (const char c : bytes)
        *out++ = char16_t(caseFoldedAscii(c));
    return out;
}

// The shown and folded text of every row as "first <second>", end to end
// in one buffer, made once for a sort. Lists of ASCII rows alone, the most
// common, take a byte a character (Unit = char); any other list takes the
// UTF-16 text the rows show (Unit = char16_t), its ASCII rows folded
// directly.
template <typename Unit>
class TFoldedKeys
{
public:
    using View = std::basic_string_view<Unit>;
    // How many characters one number of the sort holds.
    static constexpr qsizetype CharsPerNumber = qsizetype(8 / sizeof(Unit));

    // False when a row is not ASCII, which a key of bytes cannot hold.
    bool build(const std::vector<TEntryParts> &parts)
    {
        // An ASCII row takes exactly its bytes and three characters;
        // decoding makes no more characters than bytes.
        size_t bound = 0;
        for (const TEntryParts &p : parts)
            bound += size_t(p.first.size() + p.second.size() + 3);
        m_units = std::make_unique_for_overwrite<Unit[]>(bound);
        m_capacity = bound;
        m_ends.clear();
        m_ends.reserve(parts.size());
        size_t end = 0;
        quint64 high = 0;
        for (const TEntryParts &p : parts) {
            Unit *out = m_units.get() + end;
            if constexpr (std::is_same_v<Unit, char>) {
                out = appendFoldedAscii(out, p.first, high);
                *out++ = ' ';
                *out++ = '<';
                out = appendFoldedAscii(out, p.second, high);
                *out++ = '>';
            } else if (isAscii(p.first) && isAscii(p.second)) {
                out = appendFoldedAscii(out, p.first);
                *out++ = u' ';
                *out++ = u'<';
                out = appendFoldedAscii(out, p.second);
                *out++ = u'>';
            } else {
                const QString folded = displayEntry(p.first, p.second).toCaseFolded();
                // Folding may lengthen a text.
                if (end + size_t(folded.size()) > m_capacity)
                    grow(std::max(m_capacity * 2, end + size_t(folded.size())), end);
                out = std::copy(folded.utf16(), folded.utf16() + folded.size(), m_units.get() + end);
            }
            end = size_t(out - m_units.get());
            m_ends.push_back(end);
        }
        if constexpr (std::is_same_v<Unit, char>) {
            if (high & 0x8080808080808080ULL)
                return false;
        }
        return true;
    }

    // The characters every key starts with.
    qsizetype commonPrefixLength() const
    {
        if (m_ends.empty())
            return 0;
        const View first = at(0);
        size_t common = first.size();
        for (int row = 1; row < int(m_ends.size()) && common > 0; ++row) {
            const View key = at(row);
            common = sharedLength(first.data(), key.data(), std::min(common, key.size()));
        }
        return qsizetype(common);
    }

    View at(int row) const
    {
        const size_t from = row == 0 ? 0 : m_ends[size_t(row - 1)];
        return View(m_units.get() + from, m_ends[size_t(row)] - from);
    }

    // CharsPerNumber characters of a key from `from` as one number that
    // orders as the texts do (a text that ends counts as ending in zeros).
    quint64 number(int row, qsizetype from) const
    {
        const View key = at(row);
        if (size_t(from + CharsPerNumber) <= key.size()) {
            const Unit *chars = key.data() + from;
            if constexpr (std::is_same_v<Unit, char>)
                return qFromBigEndian<quint64>(chars);
            else
                return quint64(chars[0]) << 48 | quint64(chars[1]) << 32 | quint64(chars[2]) << 16 | quint64(chars[3]);
        }
        quint64 packed = 0;
        for (size_t i = size_t(from); i < size_t(from + CharsPerNumber); ++i)
            packed = (packed << (8 * sizeof(Unit))) | (i < key.size() ? quint64(key[i]) : 0u);
        return packed;
    }

private:
    // How many of the first `n` characters of `a` and `b` agree. Past the
    // first rows the prefix is mostly shared whole, which memcmp tells at
    // once.
    static size_t sharedLength(const Unit *a, const Unit *b, size_t n)
    {
        if (std::memcmp(a, b, n * sizeof(Unit)) == 0)
            return n;
        return size_t(std::mismatch(a, a + n, b).first - a);
    }

    // Room for `capacity` characters, keeping the first `used`.
    void grow(size_t capacity, size_t used)
    {
        auto units = std::make_unique_for_overwrite<Unit[]>(capacity);
        std::copy(m_units.get(), m_units.get() + used, units.get());
        m_units = std::move(units);
        m_capacity = capacity;
    }

    std::unique_ptr<Unit[]> m_units;
    size_t m_capacity = 0;
    std::vector<size_t> m_ends;
};

// A row and a number taken from its key.
struct TKeyedRow
{
    quint64 number;
    int row;
};

// Sorts [begin, end) by number, byte by byte from the lowest; rows of the
// same number keep their order. A byte that all rows share costs no pass.
void radixSort(TKeyedRow *begin, TKeyedRow *end, TKeyedRow *scratch)
{
    const size_t n = size_t(end - begin);
    std::array<std::array<size_t, 256>, 8> counts{};
    for (const TKeyedRow *it = begin; it != end; ++it) {
        for (size_t digit = 0; digit < 8; ++digit)
            ++counts[digit][it->number >> (8 * digit) & 0xFF];
    }
    TKeyedRow *from = begin;
    TKeyedRow *to = scratch;
    for (size_t digit = 0; digit < 8; ++digit) {
        std::array<size_t, 256> &count = counts[digit];
        if (count[from->number >> (8 * digit) & 0xFF] == n)
            continue;
        size_t sum = 0;
        for (size_t &c : count)
            sum += std::exchange(c, sum);
        for (const TKeyedRow *it = from; it != from + n; ++it)
            to[count[it->number >> (8 * digit) & 0xFF]++] = *it;
        std::swap(from, to);
    }
    if (from != begin)
        std::copy(from, from + n, begin);
}

// Sorts the rows [begin, end), whose keys agree before `from` and which
// stand in the order of their row numbers, by their keys: by CharsPerNumber
// characters at a time taken as one number, then each run of rows whose
// numbers are equal by the next ones. Rows whose keys end within those
// characters are equal but for their length and, at last, their bytes;
// rows of the same bytes keep their order.
template <typename Unit>
void sortByChars(const TPackedBytes &entries, const TFoldedKeys<Unit> &keys, const std::vector<TEntryParts> &parts,
                 TKeyedRow *begin,
                 TKeyedRow *end, TKeyedRow *scratch, qsizetype from)
{
    constexpr qsizetype Step = TFoldedKeys<Unit>::CharsPerNumber;
    for (TKeyedRow *it = begin; it != end; ++it)
        it->number = keys.number(it->row, from);
    // A sort of numbers pays off over a comparing sort from a few hundred rows.
    if (end - begin >= 256) {
        radixSort(begin, end, scratch);
    } else {
        std::sort(begin, end, [](const TKeyedRow &a, const TKeyedRow &b) {
            return a.number != b.number ? a.number < b.number : a.row < b.row;
        });
    }
    for (TKeyedRow *run = begin; run != end;) {
        TKeyedRow *runEnd = std::find_if(run + 1, end, [&](const TKeyedRow &row) { return row.number != run->number; });
        // Copies of one row, common in level lists, are seen at once and
        // keep their order, by their bytes alone.
        const QByteArrayView entry = entries.at(run->row);
        if (runEnd - run > 1
            && !std::all_of(run + 1, runEnd, [&](const TKeyedRow &row) { return entries.at(row.row) == entry; })) {
            const auto restOf = [&](const TKeyedRow &row) {
                const auto key = keys.at(row.row);
                return key.substr(std::min(size_t(from + Step), key.size()));
            };
            const bool ended = std::all_of(run, runEnd, [&](const TKeyedRow &row) { return keys.at(row.row).size() <= size_t(from + Step); });
            const bool equal = std::all_of(run + 1, runEnd, [&](const TKeyedRow &row) { return restOf(row) == restOf(*run); });
            if (ended || equal) {
                // Equal keys: by their bytes, and rows that are the same
                // bytes keep their order.
                std::sort(run, runEnd, [&](const TKeyedRow &a, const TKeyedRow &b) {
                    const size_t left = keys.at(a.row).size();
                    const size_t right = keys.at(b.row).size();
                    if (left != right)
                        return left < right;
                    const int byBytes = compareJoined(parts[size_t(a.row)], parts[size_t(b.row)]);
                    return byBytes != 0 ? byBytes < 0 : a.row < b.row;
                });
            } else {
                sortByChars(entries, keys, parts, run, runEnd, scratch + (run - begin), from + Step);
            }
        }
        run = runEnd;
    }
}

// The rows' order by their keys, made as above.
template <typename Unit>
std::vector<int> orderByKeys(const TPackedBytes &entries, const TFoldedKeys<Unit> &keys,
                             const std::vector<TEntryParts> &parts)
{
    const size_t count = parts.size();
    // Every row is written before it is read.
    const auto order = std::make_unique_for_overwrite<TKeyedRow[]>(count);
    const auto scratch = std::make_unique_for_overwrite<TKeyedRow[]>(count);
    for (size_t row = 0; row < count; ++row)
        order[row].row = int(row);
    // Where the keys start to differ: level lists often name "level_..."
    // throughout.
    sortByChars(entries, keys, parts, order.get(), order.get() + count, scratch.get(), keys.commonPrefixLength());
    std::vector<int> rows(count);
    for (size_t i = 0; i < count; ++i)
        rows[i] = order[i].row;
    return rows;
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
    std::vector<int> rows;
    if (TFoldedKeys<char> bytes; bytes.build(parts)) {
        rows = orderByKeys(entries, bytes, parts);
    } else {
        TFoldedKeys<char16_t> texts;
        texts.build(parts);
        rows = orderByKeys(entries, texts, parts);
    }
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
        // One look-up a row: the set grows only by a level not seen before.
        const qsizetype before = seen.size();
        seen.insert(levelEntryFileName(entries.at(i)));
        if (seen.size() != before)
            rows.push_back(int(i));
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
