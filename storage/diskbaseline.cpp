#include "storage/diskbaseline.h"

#include "storage/inidocument.h"
#include "storage/filesystem.h"
#include "storage/mergechange.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <chrono>

namespace vantorel {

namespace {

constexpr int SettleStepMs = 20;

qint64 wallClockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Returns once the file at `path` has not changed for `stillMs`, judged by
// its size and last-write time (a write before the first look counts from
// its time), or after `maxMs`. A blocking poll, not a timer or a nested
// event loop: it runs inside a handler about to write, and no other
// handler (a drop, the watch's reload, a click) may run in the middle of
// that and change the document under it. It is short enough not to be
// felt.
void waitUntilStill(const QByteArray &path, int stillMs, int maxMs)
{
    const qint64 stillNs = qint64(stillMs) * 1000000;
    QElapsedTimer waited;
    waited.start();
    fs::TFileStamp seen;
    if (!fs::fileStamp(path, &seen))
        return;
    qint64 stillSince = seen.modifiedNs;
    while (wallClockNs() - stillSince < stillNs && waited.elapsed() < maxMs) {
        QThread::msleep(SettleStepMs);
        fs::TFileStamp stamp;
        if (!fs::fileStamp(path, &stamp))
            return;
        // A change is dated by the later of its own time and when it was
        // seen: a file system that keeps coarse times must not pass for
        // still.
        if (stamp != seen) {
            seen = stamp;
            stillSince = std::max(stamp.modifiedNs, wallClockNs());
        }
    }
}

} // namespace

std::unique_ptr<TIniDocument> TDiskBaseline::open(const QByteArray &path)
{
    m_lastContent = {};
    return open(path, TFileSnapshot::take(path));
}

std::unique_ptr<TIniDocument> TDiskBaseline::open(const QByteArray &path, const TFileSnapshot &now)
{
    std::unique_ptr<TIniDocument> doc = TIniDocument::parse(path, now.bytes);
    setSnapshot(now);
    m_pending = false;
    return doc;
}

std::optional<TFileSnapshot> TDiskBaseline::outsideChange(const QByteArray &path) const
{
    // Mostly asked after a write of our own, which left the baseline there.
    if (m_snapshot.isOnDisk(path))
        return std::nullopt;
    TFileSnapshot now = TFileSnapshot::take(path);
    if (now == m_snapshot)
        return std::nullopt;
    return now;
}

TFileSnapshot TDiskBaseline::settled(const QByteArray &path, const TFileSnapshot &now) const
{
    if (!now.exists || !m_snapshot.exists || now.bytes.size() >= m_snapshot.bytes.size())
        return now;
    waitUntilStill(path, SettleStillMs, SettleMaxMs);
    return TFileSnapshot::take(path);
}

void TDiskBaseline::takeIn(TIniDocument &doc, const TFileSnapshot &now)
{
    TIniDocument::checkReadable(doc.fileName(), now.bytes);
    // A change kept over another program's: where both changed one
    // section, ours is put there.
    if (m_pending)
        doc.setContent(mergeChange(m_snapshot.bytes, doc.toBytes(), now.bytes, TMergeConflict::TakeChange).bytes);
    else
        doc.setContent(now.bytes);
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
    result.before = unchanged ? m_snapshot : settled(doc.fileName(), TFileSnapshot::take(doc.fileName()));
    result.base = result.before;
    // Emptied and left so: taken as every game mode removed, a merge would
    // leave only what the change writes.
    const bool emptied = result.before.exists && result.before.bytes.isEmpty() && !m_snapshot.bytes.isEmpty();
    if (unchanged || result.before == m_snapshot) {
        result.before = m_snapshot; // one copy of the bytes for both
        result.base = m_snapshot;
    } else if (emptied && m_confirmWriteEmptied && !m_confirmWriteEmptied(doc.fileName())) {
        // What the user had stays the last content, as for a file gone.
        m_pending = false;
        doc.setContent(result.before.bytes);
        m_snapshot = result.before;
        result.after = result.before;
        result.refused = true;
        return result;
    } else if (!result.before.exists || emptied) {
        // A file gone (or a folder in its place, or emptied) holds nothing
        // to take in: the document writes it anew, whole. Only the change
        // is ours.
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
    result.after = TFileSnapshot::of(doc.flushCount() != flushes ? doc.lastFlushed() : doc.toBytes());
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
        write(doc, [&doc] { doc.flush(); });
}

} // namespace vantorel
