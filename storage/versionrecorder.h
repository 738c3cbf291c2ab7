#pragma once

#include <QByteArray>
#include <QMutex>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

namespace vantorel {

class TVersionStore;

// Keeps the versions of files (TVersionStore) on a thread of its own, one
// record after another in the order they came. Each record hashes the
// whole content, and a new version is a synced copy of the whole file:
// kept by the thread that saved, the copy alone made a save of a list the
// store had not seen take up to twice as long (bench: SaveWithVersions; a
// Shuffle of 100,000 rows spent 12% of its time on it).
//
// One store is open at a time, the last file's; a store that failed is off
// until another file's store is opened.
// record() and withStore() are called from one thread, the window's.
class TVersionRecorder
{
public:
    // Called on the recorder's thread, once, when the store of `path` goes
    // off: it could not be read or written.
    using TFailed = std::function<void(const QByteArray &path, const QByteArray &reason)>;

    TVersionRecorder(const QByteArray &root, TFailed failed);
    // Waits for the records still queued.
    ~TVersionRecorder();

    // Queues `bytes` as the newest version of the file at `path`, seen at
    // `time` (milliseconds since 1970). Waits first when the thread lags
    // many records behind, so that the contents queued stay few.
    void record(const QByteArray &path, const QByteArray &bytes, qint64 time);
    // Returns once every record queued is kept or failed; at once while
    // withStore() runs `use`, which the thread waits for.
    void waitForRecords();

    // Runs `use` on the store of `path`, its index read anew, once every
    // record queued is kept; no record is kept while it runs. `use` is not
    // run when that store is off (failure() says why), or when its index
    // cannot be read now, which puts the store off.
    enum class TUse { Used, Off, Unreadable };
    TUse withStore(const QByteArray &path, const std::function<void(const TVersionStore &)> &use);
    QByteArray failure() const;

private:
    void keep(const QByteArray &path, const QByteArray &bytes, qint64 time);
    bool openStore(const QByteArray &path);

    const QByteArray m_root;
    const TFailed m_failed;
    mutable QMutex m_mutex; // guards what follows
    std::unique_ptr<TVersionStore> m_store;
    QByteArray m_path;    // of the file whose store m_store is
    QByteArray m_failure; // why that store is off; empty while it works
    std::atomic<int> m_queued = 0;
    bool m_using = false; // withStore() runs `use`
    QThreadPool m_thread; // of one thread; last, so that it goes first
};

} // namespace vantorel
