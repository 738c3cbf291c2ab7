#include "storage/filesystem.h"

#include "storage/fileerror.h"
#include "storage/filereplace.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QDirIterator>
#include <QFileInfo>
#endif

namespace vantorel::fs {

bool isSeparator(char c)
{
#ifdef Q_OS_WIN
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

QByteArray includeTrailingSeparator(const QByteArray &path)
{
    if (!path.isEmpty() && isSeparator(path.back()))
        return path;
    return path + Separator;
}

QByteArray excludeTrailingSeparator(const QByteArray &path)
{
    if (!path.isEmpty() && isSeparator(path.back()))
        return path.chopped(1);
    return path;
}

QByteArray readFile(const QByteArray &path)
{
    QByteArray bytes;
    if (!readRegularFile(path, &bytes))
        throw TFileError::openError(path);
    return bytes;
}

void writeFileAtomically(const QByteArray &path, const QByteArray &bytes)
{
    writeFileAtomically(path, [&bytes](const ByteSink &write) { write(bytes); });
}

void removeFile(const QByteArray &path)
{
#ifdef Q_OS_UNIX
    // Raw bytes: the path need not be UTF-8. A folder there is no file
    // and stays.
    if (::unlink(path.constData()) != 0 && errno != ENOENT && errno != ENOTDIR && errno != EISDIR)
        throw TFileError::createError(path);
#else
    if (fileExists(path) && !QFile::remove(QFile::decodeName(path)))
        throw TFileError::createError(path);
#endif
}

void writeFileAtomically(const QByteArray &path,
                         const std::function<void(const ByteSink &write)> &produce)
{
#ifdef Q_OS_UNIX
    replaceFile(path, produce);
#else
    QSaveFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::WriteOnly))
        throw TFileError::createError(path);
    bool written = true;
    produce([&file, &written](QByteArrayView bytes) {
        if (written && file.write(bytes.data(), bytes.size()) != bytes.size())
            written = false;
    });
    // commit() flushes the buffered rest too, but does not fail when that
    // flush does: a short last write would replace the file with a cut-off
    // copy. Flushing first catches it.
    if (!written || !file.flush()) {
        file.cancelWriting();
        throw TFileError::writeError();
    }
    if (!file.commit()) {
        // commit() reports a failed flush of buffered data as well as a
        // failed rename; only the rename means the file could not be replaced.
        if (file.error() == QFileDevice::RenameError)
            throw TFileError::createError(path);
        throw TFileError::writeError();
    }
#endif
}

#ifdef Q_OS_UNIX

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

QByteArrayList listFiles(const QByteArray &dir,
                         const std::function<bool(const QByteArray &name)> &accept)
{
    QByteArrayList names;
    DIR *stream = ::opendir(dir.isEmpty() ? "." : dir.constData());
    if (!stream)
        return names;
    const QByteArray prefix = includeTrailingSeparator(dir);
    while (const dirent *entry = ::readdir(stream)) {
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

#else // portable fallback on Qt's file classes

bool fileExists(const QByteArray &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(QFile::decodeName(path));
    return info.exists() && info.isFile();
}

bool directoryExists(const QByteArray &path)
{
    return !path.isEmpty() && QFileInfo(QFile::decodeName(path)).isDir();
}

QByteArray currentDirectory()
{
    return QFile::encodeName(QDir::toNativeSeparators(QDir::currentPath()));
}

bool readRegularFile(const QByteArray &path, QByteArray *bytes)
{
    if (!fileExists(path))
        return false;
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw TFileError::openError(path);
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TFileError::openError(path);
    return true;
}

bool regularFileHolds(const QByteArray &path, QByteArrayView bytes)
{
    try {
        QByteArray now;
        return readRegularFile(path, &now) && now == bytes;
    } catch (const TFileError &) {
        return false;
    }
}

QByteArray readAt(const QByteArray &path, qint64 offset, qint64 length)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw TFileError::openError(path);
    if (!file.seek(offset))
        return {};
    return file.read(length);
}

QByteArrayList listFiles(const QByteArray &dir,
                         const std::function<bool(const QByteArray &name)> &accept)
{
    QByteArrayList names;
    QDirIterator it(QFile::decodeName(dir), QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QByteArray name = QFile::encodeName(it.fileName());
        if (accept(name))
            names.append(name);
    }
    names.squeeze();
    return names;
}

#endif

} // namespace vantorel::fs
