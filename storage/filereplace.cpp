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
// Folders climbed, at most, to see whether a link leads below the game
// folder: as many as a path of the kernel's longest length can hold.
constexpr int MaxDepth = 2048;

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
// that is there now, if any, open for writing.
struct TTarget
{
    TDescriptor dir;
    QByteArray dirPath;
    QByteArray name;
    bool exists = false;
    struct stat old {};
    TDescriptor file;
};

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the folder open as `dir` is the folder `game` or lies anywhere
// below it. Decided on the folders themselves, climbing "..", so that
// neither ".." in a link nor a linked folder on the way can fool it.
bool liesWithin(int dir, const struct stat &game)
{
    TDescriptor parent;
    int at = dir;
    struct stat st {};
    if (::fstat(at, &st) != 0)
        return false;
    for (int depth = 0; depth < MaxDepth; ++depth) {
        if (sameFile(st, game))
            return true;
        // O_PATH: climbing needs no right to list the folders on the way.
        TDescriptor up(retryOnInterrupt(
            [&] { return ::openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC); }));
        struct stat upSt {};
        if (!up.valid() || ::fstat(up.get(), &upSt) != 0 || sameFile(upSt, st))
            return false; // at the root
        parent = std::move(up);
        at = parent.get();
        st = upSt;
    }
    return false;
}

// Opens the file found at the target for writing. Whether we may write it
// is the kernel's answer to this open, for the user we run as: mode, ACL,
// read-only mount and immutable flag alike. A file that refuses it is not
// replaced either. The open file also serves a save in place.
void openOldFile(TTarget &target, const QByteArray &path)
{
    target.file.reset(retryOnInterrupt([&] {
        return ::openat(target.dir.get(), target.name.constData(),
                        O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }));
    // Checked on the open file: something else may have been put there
    // since the folder was looked at.
    if (!target.file.valid() || ::fstat(target.file.get(), &target.old) != 0
        || !S_ISREG(target.old.st_mode))
        throw TFileError::createError(path);
    target.exists = true;
}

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

// Finds the file that `path` names, following a symbolic link only when it
// is ours or leads to somewhere inside the game folder (the folder `path`
// names), and only to a regular file, which is opened for writing.
TTarget findTarget(const QByteArray &path)
{
    QByteArray current = path;
    struct stat game {};
    // Whether the link just followed is someone else's: its target must
    // then lie inside the game folder. Whoever may put a link into a folder
    // could otherwise point it at any file of ours.
    bool foreignLink = false;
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
        if (links == 0 ? ::fstat(target.dir.get(), &game) != 0
                       : foreignLink && !liesWithin(target.dir.get(), game))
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
            openOldFile(target, path);
            return target;
        }
        if (!S_ISLNK(st.st_mode) || links == MaxLinks)
            throw TFileError::createError(path);
        foreignLink = st.st_uid != ::geteuid();
        const QByteArray link = readLink(target.dir.get(), name);
        if (link.isEmpty())
            throw TFileError::createError(path);
        current = link.startsWith('/') ? link : dirPath + '/' + link;
    }
}

// What follows the saved file's name in the name of a temporary file of
// ours: "<name>.vantorel-<uid>-<pid>-<random>".
QByteArray temporaryMarker()
{
    return ".vantorel-" + QByteArray::number(::geteuid()) + '-';
}

QByteArray temporaryPrefix(const QByteArray &name)
{
    return name + temporaryMarker();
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

// Removes `name` from the folder open as `dir` when it is a temporary file
// of our user whose save was killed: `rest`, what follows the marker, is
// "<pid>-<random>" of a process that is gone. True when it was removed.
bool removeIfLeftover(int dir, const char *name, QByteArrayView rest)
{
    const qsizetype dash = rest.indexOf('-');
    bool ok = false;
    const long pid = dash > 0 ? rest.first(dash).toLong(&ok) : 0;
    struct stat st {};
    return ok && processIsGone(pid_t(pid)) && ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && ::unlinkat(dir, name, 0) == 0;
}

// Removes the temporary files that saves of ours, killed halfway, left
// beside `name`. Only saves that fall back to named temporary files call
// it, as only they leave one at any moment of a save; once per folder path
// and process (a save we make ourselves cleans up after itself), so that a
// folder of many level files is not listed at each save.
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
    const int listed = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return;
    DIR *stream = ::fdopendir(listed);
    if (!stream) {
        ::close(listed);
        return;
    }
    const QByteArray prefix = temporaryPrefix(target.name);
    while (const dirent *entry = ::readdir(stream)) {
        const QByteArrayView entryName(entry->d_name);
        if (entryName.startsWith(prefix))
            removeIfLeftover(dir, entry->d_name, entryName.sliced(prefix.size()));
    }
    ::closedir(stream);
}

// The temporary file being written; removed unless it was renamed over
// the target. valid() tells whether it could be made, error() why not.
class TTemporaryFile
{
public:
    explicit TTemporaryFile(const TTarget &target)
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
            m_named = true;
            m_fd.reset(retryOnInterrupt([&] {
                return ::openat(m_dir, m_name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            }));
            if (!m_fd.valid() && errno != EEXIST)
                break;
        }
        if (!m_fd.valid()) {
            m_error = errno;
            m_name.clear();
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

    bool valid() const { return m_fd.valid(); }
    int error() const { return m_error; }
    // Made under a name from the start: the file system has no unnamed ones.
    bool named() const { return m_named; }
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
    int m_error = 0;
    bool m_named = false;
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

// Whether a file whose folder would not take the temporary file may be
// written in place instead: only when the folder refused us the right to
// add a file (a full disk or the like would fail in place as well), and
// never a file with other names, which would all change with it.
bool mayWriteInPlace(const TTarget &target, int temporaryError)
{
    return target.exists && (temporaryError == EACCES || temporaryError == EPERM)
        && target.old.st_nlink == 1;
}

// Overwrites the old file and cuts it to the new length. Not crash-safe: a
// crash or a full disk halfway leaves part of the new bytes in the file.
void writeInPlace(const TTarget &target, QByteArrayView bytes)
{
    const int fd = target.file.get();
    if (::lseek(fd, 0, SEEK_SET) != 0)
        throw TFileError::writeError();
    if (!writeAll(fd, bytes.data(), bytes.size())
        || retryOnInterrupt([&] { return ::ftruncate(fd, off_t(bytes.size())); }) != 0
        || retryOnInterrupt([&] { return ::fsync(fd); }) != 0)
        throw TFileError::writeError();
}

} // namespace

void replaceFile(const QByteArray &path, QByteArrayView bytes)
{
    if (path.isEmpty() || path.contains('\0'))
        throw TFileError::createError(path);
    TTarget target = findTarget(path);
    TTemporaryFile file(target);
    if (!file.valid()) {
        if (!mayWriteInPlace(target, file.error()))
            throw TFileError::createError(path);
        writeInPlace(target, bytes);
        return;
    }
    // The old file stays open only for a save in place.
    target.file.reset();

    if (!writeAll(file.fd(), bytes.data(), bytes.size()))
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
    // Where the file system has unnamed temporary files, a killed save
    // leaves a named one only in the moment between naming it and the
    // rename: those are removed by the listings of the folder
    // (removeSaveLeftover), not looked for here.
    if (file.named())
        removeLeftovers(target);
}

bool removeSaveLeftover(int dir, const char *name)
{
    const QByteArrayView entry(name);
    const QByteArray marker = temporaryMarker();
    const qsizetype at = entry.lastIndexOf(marker);
    return at > 0 && removeIfLeftover(dir, name, entry.sliced(at + marker.size()));
}

namespace testing {

void setUnnamedTemporaryFiles(bool enabled)
{
    unnamedTemporaryFiles.store(enabled, std::memory_order_relaxed);
}

} // namespace testing

} // namespace vantorel::fs

#endif
