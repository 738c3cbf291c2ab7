#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QList>

#include <initializer_list>

namespace vantorel {

// Many short byte strings end to end in one buffer, with where each ends.
// A string costs its bytes and one offset; in a QByteArrayList each costs
// a heap block and a list entry as well, several times the bytes of a file
// name. Copies share the buffer, as Qt's containers do.
class TPackedBytes
{
public:
    TPackedBytes() = default;
    TPackedBytes(std::initializer_list<QByteArrayView> items);

    qsizetype size() const { return m_ends.size(); }
    bool isEmpty() const { return m_ends.isEmpty(); }
    QByteArrayView at(qsizetype i) const;
    QByteArrayView operator[](qsizetype i) const { return at(i); }

    void append(QByteArrayView bytes);
    void removeAt(qsizetype i);
    void clear();
    // Gives back the room reserved beyond what the strings take.
    void squeeze();
    QByteArrayList toList() const;

    friend bool operator==(const TPackedBytes &a, const TPackedBytes &b)
    {
        return a.m_ends == b.m_ends && a.m_bytes == b.m_bytes;
    }

private:
    QByteArray m_bytes;
    QList<qsizetype> m_ends; // m_ends[i]: one past the last byte of string i
};

} // namespace vantorel
