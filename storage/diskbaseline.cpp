#include "storage/diskbaseline.h"

#include "storage/inidocument.h"
#include "storage/mergechange.h"

namespace vantorel {

std::unique_ptr<TIniDocument> TDiskBaseline::open(const QByteArray &path)
{
    return open(path, TFileSnapshot::Take(path));
}

std::unique_ptr<TIniDocument> TDiskBaseline::open(const QByteArray &path, const TFileSnapshot &now)
{
    std::unique_ptr<TIniDocument> doc = TIniDocument::Parse(path, now.bytes);
    m_snapshot = now;
    m_pending = false;
    return doc;
}

std::optional<TFileSnapshot> TDiskBaseline::outsideChange(const QByteArray &path) const
{
    // Mostly asked after a write of our own, which left the baseline there.
    if (m_snapshot.isOnDisk(path))
        return std::nullopt;
    TFileSnapshot now = TFileSnapshot::Take(path);
    if (now == m_snapshot)
        return std::nullopt;
    return now;
}

void TDiskBaseline::takeIn(TIniDocument &doc, const TFileSnapshot &now)
{
    TIniDocument::CheckEncoding(doc.fileName(), now.bytes);
    if (m_pending)
        doc.SetLines(MergeChange(m_snapshot.bytes, doc.toBytes(), now.bytes));
    else
        doc.SetContent(now.bytes);
    m_snapshot = now;
}

TDiskBaseline::TWrite TDiskBaseline::write(TIniDocument &doc, const std::function<void()> &change)
{
    TWrite result;
    // Most writes find the file as the editor left it: seen without a copy.
    const bool unchanged = m_snapshot.isOnDisk(doc.fileName());
    result.before = unchanged ? m_snapshot : TFileSnapshot::Take(doc.fileName());
    if (unchanged || result.before == m_snapshot) {
        result.before = m_snapshot; // one copy of the bytes for both
    } else if (!result.before.exists) {
        // A file gone (or a folder in its place) holds nothing to take in:
        // the document writes it anew, whole.
        m_snapshot = result.before;
    } else {
        takeIn(doc, result.before);
        result.tookIn = true;
    }
    m_pending = true;
    const quint64 flushes = doc.flushCount();
    change();
    // What the change flushed is exactly what is on disk now.
    result.after = TFileSnapshot::Of(doc.flushCount() != flushes ? doc.lastFlushed() : doc.toBytes());
    wrote(result.after);
    return result;
}

void TDiskBaseline::revert(TIniDocument &doc, const TFileSnapshot &now)
{
    m_pending = false;
    takeIn(doc, now);
}

void TDiskBaseline::wrote(const TFileSnapshot &written)
{
    m_snapshot = written;
    m_pending = false;
}

void TDiskBaseline::close(TIniDocument &doc)
{
    if (m_pending)
        write(doc, [&doc] { doc.Flush(); });
}

} // namespace vantorel
