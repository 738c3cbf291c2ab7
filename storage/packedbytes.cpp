/*
 * Stores byte strings end to end in one buffer beside a list of end offsets; each string starts
 * where the previous one ends, so both must change together.
 */
#include "storage/packedbytes.h"

namespace vantorel {

TPackedBytes::TPackedBytes(std::initializer_list<QByteArrayView> items)
{
    for (const QByteArrayView item : items)
        append(item);
}

QByteArrayView TPackedBytes::at(qsizetype i) const
{
    // For "ab", "", "cde" the ends are 2, 2, 5: at(2) views bytes 2 to 5, at(1) is empty.
    const qsizetype begin = i == 0 ? 0 : m_ends.at(i - 1);
    return QByteArrayView(m_bytes).sliced(begin, m_ends.at(i) - begin);
}

void TPackedBytes::append(QByteArrayView bytes)
{
    m_bytes.append(bytes);
    m_ends.append(m_bytes.size());
}

void TPackedBytes::removeAt(qsizetype i)
{
    const qsizetype begin = i == 0 ? 0 : m_ends.at(i - 1);
    const qsizetype length = m_ends.at(i) - begin;
    m_bytes.remove(begin, length);
    m_ends.removeAt(i);
    // Later ends drop by the removed length: without "ab", 2, 2, 5 becomes 0, 3.
    for (qsizetype j = i; j < m_ends.size(); ++j)
        m_ends[j] -= length;
}

void TPackedBytes::clear()
{
    m_bytes.clear();
    m_ends.clear();
}

void TPackedBytes::squeeze()
{
    m_bytes.squeeze();
    m_ends.squeeze();
}

QByteArrayList TPackedBytes::toList() const
{
    QByteArrayList list;
    list.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        list.append(at(i).toByteArray());
    return list;
}

} // namespace vantorel
