#include "storage/filesystem.h"

#include "storage/fileerror.h"
#include "storage/filereplace.h"
#include "storage/settingsfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The file system on POSIX systems: paths are the system's own bytes.
namespace vantorel::fs {

void removeFile(const QByteArray &path)
{
    // Raw bytes: the path need not be UTF-8. A folder there is no file
    // and stays.
    if (::unlink(path.constData()) != 0 && errno != ENOENT && errno != ENOTDIR && errno != EISDIR)
        throw TFileError::createError(path);
}

void writeFileAtomically(const QByteArray &path, QByteArrayView bytes)
{
    replaceFile(path, bytes);
}

namespace {

// What regularFileHolds reads at a time.
constexpr qsizetype ComparePieceSize = 64 * 1024;

// The system reads a path up to its first NUL byte; a path holding one
// names no file (else "a.qlv<NUL>x" would pass for "a.qlv").
bool isSystemPath(const QByteArray &path)
{
    return !path.isEmpty() && !path.contains('\0');
}

struct stat statOf(const QByteArray &path, bool *ok)
{
    struct stat st {};
    *ok = isSystemPath(path) && ::stat(path.constData(), &st) == 0;
    return st;
}

// Opens a regular file for reading; -1 for anything else. O_NONBLOCK: a
// FIFO that appears under a file's name must not hang us; it is told apart
// on the open descriptor, not by a test of the path before, which it could
// replace in between.
int openForReading(const QByteArray &path, struct stat *st)
{
    if (!isSystemPath(path))
        return -1;
    int fd;
    do {
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        ::close(fd);
        errno = ENOENT;
        return -1;
    }
    return fd;
}

// read() until the end, on a descriptor that may be non-blocking.
bool readToEnd(int fd, qint64 sizeHint, QByteArray *bytes)
{
    // The size the file reports and one byte more, to see the end in the
    // same read; allocated exactly, as the bytes are kept while the file is
    // open and resize() would round a large buffer up to the next power of
    // two.
    *bytes = QByteArray(qsizetype(std::max<qint64>(sizeHint, 0)) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes->size())
            bytes->resize(size * 2);
        const ssize_t got = ::read(fd, bytes->data() + size, size_t(bytes->size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        size += got;
    }
    bytes->truncate(size);
    return true;
}

} // namespace

bool fileExists(const QByteArray &path)
{
    bool ok;
    const struct stat st = statOf(path, &ok);
    return ok && S_ISREG(st.st_mode);
}

bool directoryExists(const QByteArray &path)
{
    bool ok;
    const struct stat st = statOf(path, &ok);
    return ok && S_ISDIR(st.st_mode);
}

bool fileStamp(const QByteArray &path, TFileStamp *stamp)
{
    bool ok;
    const struct stat st = statOf(path, &ok);
    if (!ok || !S_ISREG(st.st_mode))
        return false;
#ifdef Q_OS_DARWIN
    const struct timespec modified = st.st_mtimespec;
#else
    const struct timespec modified = st.st_mtim;
#endif
    *stamp = {qint64(st.st_size), qint64(modified.tv_sec) * 1000000000 + modified.tv_nsec};
    return true;
}

QByteArray currentDirectory()
{
    QByteArray buffer(4096, Qt::Uninitialized);
    while (!::getcwd(buffer.data(), size_t(buffer.size()))) {
        if (errno != ERANGE)
            return QFile::encodeName(QDir::currentPath());
        buffer.resize(buffer.size() * 2);
    }
    buffer.truncate(qsizetype(qstrlen(buffer.constData())));
    return buffer;
}

bool readRegularFile(const QByteArray &path, QByteArray *bytes)
{
    struct stat st {};
    const int fd = openForReading(path, &st);
    if (fd < 0) {
        // Not there, or nothing we read: missing. Something that is there
        // but will not open (no permission, ...) is an error.
        if (errno == ENOENT || errno == ENOTDIR || !fileExists(path))
            return false;
        throw TFileError::openError(path);
    }
    const bool ok = readToEnd(fd, st.st_size, bytes);
    ::close(fd);
    if (!ok)
        throw TFileError::openError(path);
    return true;
}

bool regularFileHolds(const QByteArray &path, QByteArrayView bytes)
{
    struct stat st {};
    const int fd = openForReading(path, &st);
    if (fd < 0)
        return false;
    bool same = st.st_size == bytes.size();
    QByteArray piece(same ? ComparePieceSize : 0, Qt::Uninitialized);
    for (qsizetype at = 0; same;) {
        const ssize_t got = ::read(fd, piece.data(), size_t(piece.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) { // the end, or a read that failed
            same = got == 0 && at == bytes.size();
            break;
        }
        same = at + got <= bytes.size() && std::memcmp(piece.constData(), bytes.data() + at, size_t(got)) == 0;
        at += got;
    }
    ::close(fd);
    return same;
}

QByteArray readAt(const QByteArray &path, qint64 offset, qint64 length)
{
    struct stat st {};
    const int fd = openForReading(path, &st);
    if (fd < 0)
        throw TFileError::openError(path);
    QByteArray bytes(length, Qt::Uninitialized);
    ssize_t got;
    do {
        got = ::pread(fd, bytes.data(), size_t(length), off_t(offset));
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    if (got < 0)
        throw TFileError::openError(path);
    bytes.truncate(got);
    return bytes;
}

TFolder::TFolder(const QByteArray &path)
    : m_prefix(includeTrailingSeparator(path))
{
    // The folder as pathOf() reads it.
    if (!m_prefix.contains('\0'))
        m_handle = ::open(m_prefix.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

TFolder::~TFolder()
{
    if (m_handle >= 0)
        ::close(int(m_handle));
}

bool TFolder::readAt(const QByteArray &name, qint64 offset, qint64 length, QByteArray *bytes) const
{
    if (m_handle < 0 || !isSystemPath(name))
        return false;
    // The folder's path followed by the name, as pathOf: a name that starts
    // with a separator still lies in the folder.
    const QByteArray relative = isSeparator(name.front()) ? '.' + name : name;
    const int folder = int(m_handle);
    int fd;
    do {
        fd = ::openat(folder, relative.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    struct stat st {};
    if (fd < 0) {
        // A regular file that will not open (no permission, ...) is an
        // error; anything else is no file.
        if (::fstatat(folder, relative.constData(), &st, 0) == 0 && S_ISREG(st.st_mode))
            throw TFileError::openError(pathOf(name));
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    *bytes = QByteArray(length, Qt::Uninitialized);
    ssize_t got;
    do {
        got = ::pread(fd, bytes->data(), size_t(length), off_t(offset));
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    if (got < 0)
        throw TFileError::openError(pathOf(name));
    bytes->truncate(got);
    return true;
}

QByteArrayList listFiles(const QByteArray &dir,
                         const std::function<bool(const QByteArray &name)> &accept)
{
    QByteArrayList names;
    DIR *stream = ::opendir(dir.isEmpty() ? "." : dir.constData());
    if (!stream)
        return names;
    const QByteArray prefix = includeTrailingSeparator(dir);
    while (const dirent *entry = ::readdir(stream)) {
        // Cheaply told apart from the names a save of ours never makes.
        if (std::strstr(entry->d_name, ".vantorel-") && removeSaveLeftover(::dirfd(stream), entry->d_name))
            continue;
        const QByteArray name(entry->d_name);
        if (!accept(name))
            continue;
        // The entry's type usually answers without a stat; links and file
        // systems that do not report types need one.
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            regular = fileExists(prefix + name);
        if (regular)
            names.append(name);
    }
    ::closedir(stream);
    // The list is kept as long as the folder is shown; growing it left up
    // to as much again unused.
    names.squeeze();
    return names;
}

QString userSettingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString userStateFolder()
{
    // An XDG variable that holds a relative path is to be ignored.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/vantorel");
}

bool isWritable(const QString &path)
{
    return QFileInfo(path).isWritable();
}

} // namespace vantorel::fs
