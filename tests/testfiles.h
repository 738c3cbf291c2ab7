#pragma once

// Small helpers for tests that make files on disk.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#else
#include "storage/windowsfiles.h"
#endif

namespace testfiles {

inline QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

inline void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write test file %s", qPrintable(path));
    file.write(bytes);
}

inline QByteArray read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// A level file of `size` bytes whose title field holds `title` (NUL padded).
inline QByteArray levelFile(const QByteArray &title, int size = 512)
{
    QByteArray bytes(size, 'x');
    if (size >= 220) {
        QByteArray field = title.left(32);
        field.append(QByteArray(32 - field.size(), '\0'));
        bytes.replace(188, 32, field);
    }
    return bytes;
}

#ifdef Q_OS_UNIX
// While it lives, files of this process cannot grow past `bytes`: a write
// beyond fails as on a full disk, whoever runs the test.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t bytes)
        : m_oldHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        struct rlimit small = m_saved;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

private:
    struct rlimit m_saved {};
    void (*m_oldHandler)(int);
};
#else
// Windows has no file size limit for a process: the save itself stops
// writing at `bytes` and fails as on a full disk.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(qint64 bytes) { vantorel::fs::testing::setWriteLimit(bytes); }
    ~TFileSizeLimit() { vantorel::fs::testing::setWriteLimit(-1); }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;
};
#endif

} // namespace testfiles
