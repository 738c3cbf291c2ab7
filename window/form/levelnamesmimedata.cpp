/*
 * Offers level names in a packed format and as plain text, both made from a single successful call
 * of the pack function. Results are cached in mutable members, because Qt asks for them through
 * const functions.
 */
#include "window/form/levelnamesmimedata.h"

#include "levels/levelclipboard.h"

#include <utility>

namespace vantorel {

namespace {

const QString PlainText = QStringLiteral("text/plain");

} // namespace

TLevelNamesMimeData::TLevelNamesMimeData(const QString &type, std::function<QByteArray()> pack)
    : m_type(type)
    , m_pack(std::move(pack))
{
}

QStringList TLevelNamesMimeData::formats() const
{
    return {PlainText, m_type};
}

bool TLevelNamesMimeData::hasFormat(const QString &mimeType) const
{
    return mimeType == PlainText || mimeType == m_type;
}

QVariant TLevelNamesMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    Q_UNUSED(type); // QMimeData converts the text to the bytes asked for
    if (mimeType == m_type)
        return packed();
    if (mimeType == PlainText) {
        if (!m_text)
            m_text = packedNamesAsText(packed());
        return *m_text;
    }
    return {};
}

QByteArray TLevelNamesMimeData::packed() const
{
    if (!m_packed) {
        // If this throws, the function is kept and nothing is cached, so the next request tries
        // again.
        m_packed = m_pack();
        m_pack = nullptr; // what it kept goes
    }
    return *m_packed;
}

} // namespace vantorel
