#pragma once

// Small helpers for tests that make files on disk.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <future>
#include <thread>

#ifdef Q_OS_UNIX
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#else
#include "storage/windowsfiles.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace testfiles {

inline QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// The bytes of `text` as the system keeps names and texts: in the ANSI
// code page on Windows, in UTF-8 elsewhere.
inline QByteArray systemBytes(const QString &text)
{
#ifdef Q_OS_WIN
    return text.toLocal8Bit();
#else
    return text.toUtf8();
#endif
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

// While it lives, a file at `path` that is there but whose reads fail,
// whoever runs the test: on POSIX systems a link to /proc/self/mem (which
// cannot be read at offset 0), on Windows a file that another program holds
// open without sharing it, as the game may.
class TUnreadableFile
{
public:
    explicit TUnreadableFile(const QString &path)
        : m_path(path)
    {
        QFile::remove(path);
#ifdef Q_OS_UNIX
        if (!QFile::link(QStringLiteral("/proc/self/mem"), path))
            qFatal("cannot link %s", qPrintable(path));
#else
        write(path, Content);
        m_held = ::CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_READ, 0, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_held == INVALID_HANDLE_VALUE)
            qFatal("cannot hold %s", qPrintable(path));
#endif
    }
#ifdef Q_OS_WIN
    ~TUnreadableFile() { ::CloseHandle(m_held); }
#endif
    TUnreadableFile(const TUnreadableFile &) = delete;
    TUnreadableFile &operator=(const TUnreadableFile &) = delete;

    // Still as made: nothing was written in its place.
    bool isIntact() const
    {
#ifdef Q_OS_UNIX
        const QFileInfo info(m_path);
        return info.isSymLink() && info.symLinkTarget() == QLatin1String("/proc/self/mem");
#else
        char bytes[sizeof Content] = {};
        DWORD got = 0;
        return ::SetFilePointer(m_held, 0, nullptr, FILE_BEGIN) == 0
            && ::ReadFile(m_held, bytes, sizeof bytes, &got, nullptr) && got == sizeof Content - 1
            && QByteArrayView(bytes, got) == QByteArrayView(Content);
#endif
    }

private:
    QString m_path;
#ifdef Q_OS_WIN
    static constexpr char Content[] = "held";
    HANDLE m_held = INVALID_HANDLE_VALUE;
#endif
};

// Renames `from` over the file `to`, as editors and the game's tools
// replace a file. Windows' rename() will not replace one.
inline bool renameOver(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    return ::MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()),
                         reinterpret_cast<const wchar_t *>(to.utf16()), MOVEFILE_REPLACE_EXISTING);
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

// Another program's write of `bytes` in place, from a thread of its own:
// the file opened with truncation, the first `head` bytes written at once
// and the rest `pauseMs` later, or never when `pauseMs` is negative. Made
// once the head is in the file.
class TInPlaceWriter
{
public:
    TInPlaceWriter(const QString &path, const QByteArray &bytes, qsizetype head, int pauseMs)
    {
        std::promise<void> headWritten;
        std::future<void> written = headWritten.get_future();
        m_thread = std::thread([path, bytes, head, pauseMs, headWritten = std::move(headWritten)]() mutable {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
                qFatal("cannot write test file %s", qPrintable(path));
            file.write(bytes.left(head));
            headWritten.set_value();
            if (pauseMs < 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            file.write(bytes.mid(head));
        });
        written.wait();
    }
    ~TInPlaceWriter() { finish(); }
    TInPlaceWriter(const TInPlaceWriter &) = delete;
    TInPlaceWriter &operator=(const TInPlaceWriter &) = delete;

    // Returns once the whole write is done and the file closed.
    void finish()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::thread m_thread;
};

// Starts `program`. Wine now and then fails to start a program, most often
// just after it killed one: a start that did not happen is tried again,
// and said.
inline bool startProgram(QProcess &child, const QString &program, const QStringList &arguments)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        child.start(program, arguments);
        if (child.waitForStarted())
            return true;
        qWarning("%s did not start: %s", qPrintable(program), qPrintable(child.errorString()));
        QThread::msleep(200);
    }
    return false;
}

// Kills `child` as a crash or a power cut would stop it: SIGKILL, or on
// Windows TerminateProcess, which is as abrupt.
inline void killAbruptly(QProcess &child)
{
#ifdef Q_OS_WIN
    child.kill();
#else
    ::kill(pid_t(child.processId()), SIGKILL);
#endif
}

} // namespace testfiles
