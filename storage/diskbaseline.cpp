#include "storage/diskbaseline.h"

#include "storage/inidocument.h"
#include "storage/mergechange.h"

namespace vantorel {

std::unique_ptr<TIniDocument> TDiskBaseline::open(const QByteArray &path)
{
    m_lastContent = {};
    return open(path, TFileSnapshot::Take(path));
}

std::unique_ptr<TIniDocument> TDiskBaseline::open(const QByteArray &path, const TFileSnapshot &now)
{
    std::unique_ptr<TIniDocument> doc = TIniDocument::Parse(path, now.bytes);
    setSnapshot(now);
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
    TIniDocument::CheckReadable(doc.fileName(), now.bytes);
    // A change kept over another program's: where both changed one
    // section, ours is put there.
    if (m_pending)
        doc.SetContent(MergeChange(m_snapshot.bytes, doc.toBytes(), now.bytes, TMergeConflict::TakeChange).bytes);
    else
        doc.SetContent(now.bytes);
    setSnapshot(now);
}

void TDiskBaseline::setSnapshot(const TFileSnapshot &snapshot)
{
    m_snapshot = snapshot;
    if (snapshot.exists)
        m_lastContent = snapshot;
}

TDiskBaseline::TWrite TDiskBaseline::write(TIniDocument &doc, const std::function<void(bool tookIn)> &change)
{
    TWrite result;
    // Most writes find the file as the editor left it: seen without a copy.
    const bool unchanged = m_snapshot.isOnDisk(doc.fileName());
    result.before = unchanged ? m_snapshot : TFileSnapshot::Take(doc.fileName());
    result.base = result.before;
    if (unchanged || result.before == m_snapshot) {
        result.before = m_snapshot; // one copy of the bytes for both
        result.base = m_snapshot;
    } else if (!result.before.exists) {
        // A file gone (or a folder in its place) holds nothing to take in:
        // the document writes it anew, whole. Only the change is ours.
        result.base = m_snapshot;
        m_snapshot = result.before;
    } else {
        takeIn(doc, result.before);
        result.tookIn = true;
    }
    m_pending = true;
    const quint64 flushes = doc.flushCount();
    change(result.tookIn);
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
    setSnapshot(written);
    m_pending = false;
}

void TDiskBaseline::close(TIniDocument &doc)
{
    if (m_pending)
        write(doc, [&doc] { doc.Flush(); });
}

} // namespace vantorel
