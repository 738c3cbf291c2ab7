#include "storage/versionrecorder.h"

#include "storage/fileerror.h"
#include "storage/versionstore.h"

#include <QMutexLocker>
#include <QScopeGuard>

#include <exception>

namespace vantorel {

namespace {

// Contents waiting at most; each may be as large as the file. The thread
// keeps up with saves, which write as much as a record does.
constexpr int MaxQueued = 4;

} // namespace

TVersionRecorder::TVersionRecorder(const QByteArray &root, TFailed failed)
    : m_root(root)
    , m_failed(std::move(failed))
{
    m_thread.setMaxThreadCount(1);
}

TVersionRecorder::~TVersionRecorder()
{
    waitForRecords();
}

void TVersionRecorder::record(const QByteArray &path, const QByteArray &bytes, qint64 time)
{
    if (m_queued.load() >= MaxQueued)
        waitForRecords();
    ++m_queued;
    m_thread.start([this, path, bytes, time] {
        keep(path, bytes, time);
        --m_queued;
    });
}

void TVersionRecorder::waitForRecords()
{
    if (!m_using)
        m_thread.waitForDone();
}

void TVersionRecorder::keep(const QByteArray &path, const QByteArray &bytes, qint64 time)
{
    QMutexLocker lock(&m_mutex);
    const bool wasOff = path == m_path && !m_failure.isEmpty();
    if (openStore(path)) {
        // Anything else thrown would end the program from this thread
        // (memory running out): the store goes off instead.
        try {
            m_store->record(bytes, time);
            return;
        } catch (const std::exception &error) {
            m_failure = error.what();
        }
    }
    if (!wasOff)
        m_failed(path, m_failure);
}

// The store of `path`, its index read when it is new; false when it is off.
bool TVersionRecorder::openStore(const QByteArray &path)
{
    if (path == m_path && m_store)
        return m_failure.isEmpty();
    m_path = path;
    m_failure.clear();
    m_store = std::make_unique<TVersionStore>(m_root, path);
    try {
        m_store->load();
    } catch (const std::exception &error) {
        m_failure = error.what();
        return false;
    }
    return true;
}

TVersionRecorder::TUse TVersionRecorder::withStore(const QByteArray &path,
                                                   const std::function<void(const TVersionStore &)> &use)
{
    waitForRecords();
    QMutexLocker lock(&m_mutex);
    const bool opened = path == m_path && m_store;
    if (!openStore(path))
        return TUse::Off;
    try {
        // Another program may have kept some since the index was read.
        if (opened)
            m_store->load();
    } catch (const TFileError &error) {
        m_failure = error.what();
        return TUse::Unreadable;
    }
    m_using = true;
    const auto done = qScopeGuard([this] { m_using = false; });
    use(*m_store);
    return TUse::Used;
}

QByteArray TVersionRecorder::failure() const
{
    QMutexLocker lock(&m_mutex);
    return m_failure;
}

} // namespace vantorel
