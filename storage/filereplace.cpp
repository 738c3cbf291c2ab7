#include "storage/filereplace.h"

#ifdef Q_OS_UNIX

#include "storage/fileerror.h"

#include <QMutex>
#include <QRandomGenerator>
#include <QSet>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace vantorel::fs {

namespace {

std::atomic<bool> unnamedTemporaryFiles{true};

// Symbolic links followed on the way to the file, at most: as the kernel's
// limit for one path.
constexpr int MaxLinks = 40;
// Bytes gathered before a write: the document hands over one line at a time.
constexpr qsizetype WriteBufferSize = 64 * 1024;

template <typename Call>
auto retryOnInterrupt(Call call)
{
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

class TDescriptor
{
public:
    explicit TDescriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~TDescriptor() { reset(); }
    TDescriptor(TDescriptor &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    TDescriptor &operator=(TDescriptor &&other) noexcept
    {
        reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// "a/b/c" -> "a/b" and "c"; "c" -> "." and "c"; "/c" -> "/" and "c".
std::pair<QByteArray, QByteArray> splitPath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), path};
    return {slash == 0 ? QByteArrayLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

// Where the save goes: the folder (open) and the name in it, and the file
// that is there now, if any.
struct TTarget
{
    TDescriptor dir;
    QByteArray dirPath;
    QByteArray name;
    bool exists = false;
    struct stat old {};
};

QByteArray readLink(int dir, const QByteArray &name)
{
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t size = ::readlinkat(dir, name.constData(), target.data(), size_t(target.size()));
        if (size < 0)
            return {};
        if (size < target.size())
            return target.left(size);
        target.resize(target.size() * 2);
    }
}

// Finds the file that `path` names, following a symbolic link only where
// the kernel's protected-links rule would and only to a regular file.
TTarget findTarget(const QByteArray &path)
{
    QByteArray current = path;
    for (int links = 0;; ++links) {
        // Named copies: a lambda cannot capture a structured binding here.
        const auto [dirPart, namePart] = splitPath(current);
        const QByteArray dirPath = dirPart;
        const QByteArray name = namePart;
        if (name.isEmpty() || name == "." || name == "..")
            throw TFileError::createError(path);
        TTarget target;
        target.dir.reset(retryOnInterrupt(
            [&] { return ::open(dirPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
        if (!target.dir.valid())
            throw TFileError::createError(path);
        target.dirPath = dirPath;
        target.name = name;
        struct stat st {};
        if (::fstatat(target.dir.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // A link we followed must lead to a file: a dangling one would
            // make us create a file wherever it points.
            if (errno != ENOENT || links > 0)
                throw TFileError::createError(path);
            return target;
        }
        if (S_ISREG(st.st_mode)) {
            target.exists = true;
            target.old = st;
            return target;
        }
        if (!S_ISLNK(st.st_mode) || links == MaxLinks)
            throw TFileError::createError(path);
        // Someone else's link in a folder that is not theirs may point
        // anywhere they like, at a file of ours for one.
        struct stat folder {};
        if (::fstat(target.dir.get(), &folder) != 0
            || (st.st_uid != ::geteuid() && st.st_uid != folder.st_uid))
            throw TFileError::createError(path);
        const QByteArray link = readLink(target.dir.get(), name);
        if (link.isEmpty())
            throw TFileError::createError(path);
        current = link.startsWith('/') ? link : dirPath + '/' + link;
    }
}

QByteArray temporaryPrefix(const QByteArray &name)
{
    return name + ".vantorel-" + QByteArray::number(::geteuid()) + '-';
}

QByteArray temporaryName(const QByteArray &name)
{
    return temporaryPrefix(name) + QByteArray::number(::getpid()) + '-'
        + QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

bool processIsGone(pid_t pid)
{
    return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes the temporary files that saves of ours, killed halfway, left
// beside `name`: those of our user whose process is gone. Looked for once
// per folder path and process (a save we make ourselves cleans up after
// itself), so that a folder of many level files is not listed at each save.
void removeLeftovers(const TTarget &target)
{
    static QMutex mutex;
    static QSet<QByteArray> visited;
    {
        const QMutexLocker lock(&mutex);
        if (visited.contains(target.dirPath))
            return;
        visited.insert(target.dirPath);
    }
    const int dir = target.dir.get();
    const QByteArray &name = target.name;
    const int listed = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return;
    DIR *stream = ::fdopendir(listed);
    if (!stream) {
        ::close(listed);
        return;
    }
    const QByteArray prefix = temporaryPrefix(name);
    while (const dirent *entry = ::readdir(stream)) {
        const QByteArrayView entryName(entry->d_name);
        if (!entryName.startsWith(prefix))
            continue;
        const QByteArrayView rest = entryName.sliced(prefix.size());
        const qsizetype dash = rest.indexOf('-');
        bool ok = false;
        const long pid = dash > 0 ? rest.first(dash).toLong(&ok) : 0;
        struct stat st {};
        if (ok && processIsGone(pid_t(pid))
            && ::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_uid == ::geteuid())
            ::unlinkat(dir, entry->d_name, 0);
    }
    ::closedir(stream);
}

// The temporary file being written; removed unless it was renamed over
// the target.
class TTemporaryFile
{
public:
    TTemporaryFile(const TTarget &target, const QByteArray &path)
        : m_dir(target.dir.get())
    {
        // A new file gets what the umask leaves of 0666. In place of an old
        // file the mode is carried over afterwards; until then nobody else
        // may read what may be a private file.
        const mode_t mode = target.exists ? 0600 : 0666;
        if (unnamedTemporaryFiles.load(std::memory_order_relaxed)
            && ::access("/proc/self/fd", X_OK) == 0) {
            m_fd.reset(retryOnInterrupt(
                [&] { return ::openat(m_dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode); }));
            if (m_fd.valid())
                return;
        }
        for (int attempt = 0; attempt < 100 && !m_fd.valid(); ++attempt) {
            m_name = temporaryName(target.name);
            m_fd.reset(retryOnInterrupt([&] {
                return ::openat(m_dir, m_name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            }));
            if (!m_fd.valid() && errno != EEXIST)
                break;
        }
        if (!m_fd.valid()) {
            m_name.clear();
            throw TFileError::createError(path);
        }
    }
    ~TTemporaryFile()
    {
        m_fd.reset();
        if (!m_name.isEmpty())
            ::unlinkat(m_dir, m_name.constData(), 0);
    }
    TTemporaryFile(const TTemporaryFile &) = delete;
    TTemporaryFile &operator=(const TTemporaryFile &) = delete;

    int fd() const { return m_fd.get(); }

    // Puts the file in place of `name`, in one step.
    bool renameOver(const QByteArray &name)
    {
        if (m_name.isEmpty()) {
            // An unnamed file needs a name first; rename then replaces the
            // old file at once, which linking cannot.
            const QByteArray proc = "/proc/self/fd/" + QByteArray::number(m_fd.get());
            for (int attempt = 0; attempt < 100 && m_name.isEmpty(); ++attempt) {
                const QByteArray candidate = temporaryName(name);
                if (::linkat(AT_FDCWD, proc.constData(), m_dir, candidate.constData(),
                             AT_SYMLINK_FOLLOW) == 0)
                    m_name = candidate;
                else if (errno != EEXIST)
                    return false;
            }
            if (m_name.isEmpty())
                return false;
        }
        if (::renameat(m_dir, m_name.constData(), m_dir, name.constData()) != 0)
            return false;
        m_name.clear();
        return true;
    }

private:
    int m_dir;
    TDescriptor m_fd;
    QByteArray m_name; // empty while unnamed, and once renamed
};

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t put = retryOnInterrupt([&] { return ::write(fd, data, size_t(size)); });
        if (put <= 0)
            return false;
        data += put;
        size -= put;
    }
    return true;
}

// Copies the extended attributes of the old file, among them its ACL
// ("system.posix_acl_access"). Those we may not set are left out.
void copyAttributes(int from, int to)
{
    QByteArray names(1024, Qt::Uninitialized);
    ssize_t size;
    while ((size = ::flistxattr(from, names.data(), size_t(names.size()))) < 0 && errno == ERANGE)
        names.resize(names.size() * 4);
    if (size <= 0)
        return;
    QByteArray value(256, Qt::Uninitialized);
    for (qsizetype at = 0; at < size;) {
        const char *name = names.constData() + at;
        at += qsizetype(std::strlen(name)) + 1;
        ssize_t length;
        while ((length = ::fgetxattr(from, name, value.data(), size_t(value.size()))) < 0
               && errno == ERANGE)
            value.resize(value.size() * 4);
        if (length >= 0)
            ::fsetxattr(to, name, value.constData(), size_t(length), 0);
    }
}

// Gives the new file what the old one had, where we may: owner and group
// (a save by root must not leave root's file behind), mode, attributes.
void carryOver(const TTarget &target, int fd)
{
    const struct stat &old = target.old;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), old.st_gid);
    // After the owner: changing it may clear the set-id bits.
    (void)::fchmod(fd, old.st_mode & 07777);
    const TDescriptor from(retryOnInterrupt([&] {
        return ::openat(target.dir.get(), target.name.constData(),
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }));
    struct stat st {};
    if (from.valid() && ::fstat(from.get(), &st) == 0 && st.st_dev == old.st_dev
        && st.st_ino == old.st_ino)
        copyAttributes(from.get(), fd);
}

} // namespace

void replaceFile(const QByteArray &path, const std::function<void(const ByteSink &write)> &produce)
{
    if (path.isEmpty() || path.contains('\0'))
        throw TFileError::createError(path);
    const TTarget target = findTarget(path);
    removeLeftovers(target);
    TTemporaryFile file(target, path);

    QByteArray buffer;
    buffer.reserve(WriteBufferSize);
    bool written = true;
    produce([&](QByteArrayView bytes) {
        if (!written)
            return;
        if (buffer.size() + bytes.size() > WriteBufferSize) {
            written = writeAll(file.fd(), buffer.constData(), buffer.size());
            buffer.resize(0);
            if (bytes.size() >= WriteBufferSize) {
                written = written && writeAll(file.fd(), bytes.data(), bytes.size());
                return;
            }
        }
        buffer.append(bytes);
    });
    if (!written || !writeAll(file.fd(), buffer.constData(), buffer.size()))
        throw TFileError::writeError();
    if (target.exists)
        carryOver(target, file.fd());
    if (retryOnInterrupt([&] { return ::fsync(file.fd()); }) != 0)
        throw TFileError::writeError();
    if (!file.renameOver(target.name))
        throw TFileError::createError(path);
    // The rename is only lasting once the folder is on disk too. Some file
    // systems cannot sync a folder (EINVAL): the file is in place anyway.
    if (::fsync(target.dir.get()) != 0 && errno == EIO)
        throw TFileError::writeError();
}

namespace testing {

void setUnnamedTemporaryFiles(bool enabled)
{
    unnamedTemporaryFiles.store(enabled, std::memory_order_relaxed);
}

} // namespace testing

} // namespace vantorel::fs

#endif
