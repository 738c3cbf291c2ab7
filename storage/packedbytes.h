#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstring>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace vantorel {

// Many short strings end to end in one buffer, with where each ends. A
// string costs its characters and one offset; in a QByteArrayList or a
// QStringList each costs a heap block and a list entry as well, several
// times the bytes of a file name, and a reference count that every copy of
// the list and every change of a shared list must touch once a string.
// Copies share the buffer, as Qt's containers do; a change of many strings
// is a copy of whole runs of characters. Measured on the level list's rows
// (perf, bench: DeleteHalfBlock/rows:100000), a Delete's handler fell from
// 7.8 ms to 4.6 ms of CPU once the rows were packed.
template<typename String>
class TPackedStrings
{
public:
    using View = std::conditional_t<std::is_same_v<String, QString>, QStringView, QByteArrayView>;

    TPackedStrings() = default;
    TPackedStrings(std::initializer_list<View> items)
    {
        for (const View item : items)
            append(item);
    }

    qsizetype size() const { return m_ends.size(); }
    bool isEmpty() const { return m_ends.isEmpty(); }
    View at(qsizetype i) const { return View(m_chars).sliced(begin(i), m_ends.at(i) - begin(i)); }
    View operator[](qsizetype i) const { return at(i); }

    void reserve(qsizetype count, qsizetype length)
    {
        m_ends.reserve(count);
        m_chars.reserve(length);
    }

    void append(View item)
    {
        m_chars.append(item);
        m_ends.append(endAt(m_chars.size()));
    }

    // Strings first .. first + count - 1 of `other`, in one copy.
    void append(const TPackedStrings &other, qsizetype first, qsizetype count)
    {
        if (count <= 0)
            return;
        const qsizetype from = other.begin(first);
        const qsizetype shift = m_chars.size() - from;
        m_chars.append(View(other.m_chars).sliced(from, other.m_ends.at(first + count - 1) - from));
        const qsizetype end = m_ends.size();
        m_ends.resize(end + count);
        for (qsizetype i = 0; i < count; ++i)
            m_ends[end + i] = endAt(other.m_ends.at(first + i) + shift);
    }

    // Strings from[0], from[1], ... of this list, in that order. A new
    // order reads the strings in no order the caches like (a shuffle of
    // 100,000 level rows spent 1.6-2.2 ms here, cold from the save before):
    // each short string is copied as one block of fixed size, which the
    // compiler inlines where a copy of its length would be a call, and the
    // string some places ahead is fetched meanwhile, so that several
    // reads wait at once. The result's buffer is a block longer until the
    // copy is done; a string nearer the source's end than a block is copied
    // by its length.
    template<typename Rows>
    TPackedStrings picked(const Rows &from) const
    {
        using Char = std::remove_cv_t<std::remove_pointer_t<decltype(m_chars.constData())>>;
        constexpr qsizetype Block = 32 / qsizetype(sizeof(Char));
        constexpr qsizetype Ahead = 16;
        const qsizetype count = qsizetype(from.size());
        qsizetype length = 0;
        for (const auto row : from)
            length += m_ends.at(row) - begin(row);
        TPackedStrings result;
        result.m_chars.resize(length + Block);
        result.m_ends.resize(count);
        Char *out = result.m_chars.data();
        End *outEnds = result.m_ends.data();
        const Char *in = m_chars.constData();
        const qsizetype inLength = m_chars.size();
        qsizetype at = 0;
        for (qsizetype i = 0; i < count; ++i) {
            if (i + Ahead < count)
                prefetch(in + begin(from[i + Ahead]));
            const qsizetype row = from[i];
            const qsizetype b = begin(row);
            const qsizetype n = m_ends.at(row) - b;
            if (n <= Block && b + Block <= inLength)
                std::memcpy(out + at, in + b, size_t(Block) * sizeof(Char));
            else
                std::memcpy(out + at, in + b, size_t(n) * sizeof(Char));
            at += n;
            outEnds[i] = End(at);
        }
        result.m_chars.resize(length); // in place: the block's room stays
        return result;
    }

    // Strings first .. first + count - 1 taken out. In place, unless the
    // buffer is shared: then the strings that stay are copied once.
    void remove(qsizetype first, qsizetype count)
    {
        if (count <= 0)
            return;
        const qsizetype from = begin(first);
        const qsizetype length = m_ends.at(first + count - 1) - from;
        if (!isDetached()) {
            TPackedStrings kept;
            kept.reserve(size() - count, m_chars.size() - length);
            kept.append(*this, 0, first);
            kept.append(*this, first + count, size() - first - count);
            *this = std::move(kept);
            return;
        }
        m_chars.remove(from, length);
        m_ends.remove(first, count);
        for (qsizetype i = first; i < m_ends.size(); ++i)
            m_ends[i] -= End(length);
    }

    void removeAt(qsizetype i) { remove(i, 1); }

    // `items` put before string `at`; in place unless the buffer is shared.
    void insert(qsizetype at, const TPackedStrings &items)
    {
        if (items.isEmpty())
            return;
        if (!isDetached()) {
            TPackedStrings result;
            result.reserve(size() + items.size(), m_chars.size() + items.m_chars.size());
            result.append(*this, 0, at);
            result.append(items, 0, items.size());
            result.append(*this, at, size() - at);
            *this = std::move(result);
            return;
        }
        const qsizetype from = begin(at);
        const qsizetype length = items.m_chars.size();
        endAt(m_chars.size() + length); // before anything changes
        m_chars.insert(from, View(items.m_chars));
        m_ends.insert(at, items.size(), 0);
        for (qsizetype i = 0; i < items.size(); ++i)
            m_ends[at + i] = End(items.m_ends.at(i) + from);
        for (qsizetype i = at + items.size(); i < m_ends.size(); ++i)
            m_ends[i] += End(length);
    }

    void clear()
    {
        m_chars.clear();
        m_ends.clear();
    }

    // Gives back the room reserved beyond what the strings take.
    void squeeze()
    {
        m_chars.squeeze();
        m_ends.squeeze();
    }

    // The strings of `bytes` with each byte read as the Latin-1 character
    // of its code, in one conversion of the whole buffer; the list of ends
    // is shared, not copied.
    static TPackedStrings latin1Of(const TPackedStrings<QByteArray> &bytes)
        requires std::is_same_v<String, QString>
    {
        TPackedStrings texts;
        texts.m_chars = QString::fromLatin1(bytes.m_chars);
        texts.m_ends = bytes.m_ends;
        return texts;
    }

    QList<String> toList() const
    {
        QList<String> list;
        list.reserve(size());
        for (qsizetype i = 0; i < size(); ++i) {
            if constexpr (std::is_same_v<String, QString>)
                list.append(at(i).toString());
            else
                list.append(at(i).toByteArray());
        }
        return list;
    }

    friend bool operator==(const TPackedStrings &a, const TPackedStrings &b)
    {
        return a.m_ends == b.m_ends && a.m_chars == b.m_chars;
    }

private:
    template<typename> friend class TPackedStrings;

    // 32 bits an end: a list of 100,000 level rows keeps 0.4 MB less than
    // with qsizetype (bench: Memory/editor_window/files:50000/rows:100000).
    using End = quint32;

    static End endAt(qsizetype length)
    {
        if (length > qsizetype(std::numeric_limits<End>::max()))
            throw std::length_error("more characters than a packed list holds");
        return End(length);
    }

    qsizetype begin(qsizetype i) const { return i == 0 ? 0 : qsizetype(m_ends.at(i - 1)); }

    static void prefetch(const void *address)
    {
#if defined(__GNUC__)
        __builtin_prefetch(address);
#else
        Q_UNUSED(address);
#endif
    }
    // Whether no copy shares the buffer (the history keeps the rows it saw).
    bool isDetached() const { return m_chars.isDetached() && m_ends.isDetached(); }

    String m_chars;
    QList<End> m_ends; // m_ends[i]: one past the last character of string i
};

using TPackedBytes = TPackedStrings<QByteArray>;
using TPackedTexts = TPackedStrings<QString>;

} // namespace vantorel
