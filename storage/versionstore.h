#pragma once

#include <QByteArray>
#include <QList>

namespace vantorel {

// The earlier contents of one file, kept in a folder of their own that
// outlives the program: each version is a plain copy of the file's bytes
// (a user can take one back with a file manager), stored once however
// often that content comes back, and a small index lists them oldest
// first with the time each was last seen. Only the index is read to know
// the versions; a version's bytes are read when asked for.
//
// A new copy is written in one step (fs::writeFileAtomically) before the
// index names it. The index is a journal: each record adds its lines to
// the end in a single write (the version kept or moved up, the oldest
// dropped), so a save costs one copy of the file and a line, and the
// index is rewritten whole, again in one step, once it holds twice the
// lines it needs. A crash or a kill at any point leaves an index that
// names only whole copies; a last line cut short is no line.
class TVersionStore
{
public:
    // At most this many versions and bytes of copies, the oldest going
    // first; the newest is kept whatever its size.
    struct TLimits
    {
        int versions = 200;
        qint64 bytes = 50 * 1024 * 1024;
    };

    struct TVersion
    {
        qint64 time = 0; // last seen, milliseconds since 1970 (UTC)
        qint64 size = 0;
        quint64 hash = 0;
        QByteArray fileName; // of the copy, in folder()
    };

    // The store of the versions of the file at `filePath`: a folder named
    // after the file's folder, in `root`.
    TVersionStore(const QByteArray &root, const QByteArray &filePath, TLimits limits);
    TVersionStore(const QByteArray &root, const QByteArray &filePath)
        : TVersionStore(root, filePath, TLimits())
    {
    }

    QByteArray folder() const { return m_folder; }
    QByteArray indexPath() const;
    QByteArray pathOf(const TVersion &version) const;

    // Reads the index; a store never written holds no version. Throws
    // TFileError when the index cannot be read or is damaged.
    void load();
    // Newest first.
    QList<TVersion> versions() const;

    // Keeps `bytes` as the newest version, seen at `time`: copied when no
    // version holds them yet, else that version moves up. The index is
    // read again first, so versions another window kept meanwhile stay.
    // Throws TFileError; the store is then as it was, or holds the new
    // copy without naming it.
    void record(const QByteArray &bytes, qint64 time);

    // The bytes of `version`. Throws TFileError when its copy cannot be read.
    QByteArray read(const TVersion &version) const;

private:
    void parseIndex(const QByteArray &bytes);
    void writeIndex();
    void appendToIndex(const QByteArray &lines);
    void removeStrayCopies() const;
    qsizetype findCopy(const QByteArray &bytes, quint64 hash) const;
    QByteArray freeFileName(quint64 hash) const;
    QList<TVersion> trimmed();

    QByteArray m_filePath;
    QByteArray m_folder;
    TLimits m_limits;
    QList<TVersion> m_versions; // oldest first
    qsizetype m_indexLines = 0;  // of versions and drops, in the index as read
    bool m_cutShort = false;     // its last line was: a line added now would join it
    // The index's size and times when last read or written by us: unchanged,
    // it need not be read again.
    struct TIndexStamp
    {
        qint64 size = -1;
        qint64 modified = 0;
        qint64 changed = 0;
        friend bool operator==(const TIndexStamp &, const TIndexStamp &) = default;
    };
    TIndexStamp indexStamp() const;
    TIndexStamp m_stamp;
};

} // namespace vantorel
