#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <functional>

// Paths are native byte strings. Everything that depends on the operating
// system (separators, existence tests, directory listing, raw reads) lives
// here, so the rest of the core stays portable.
namespace vantorel::fs {

#ifdef Q_OS_WIN
inline constexpr char Separator = '\\';
#else
inline constexpr char Separator = '/';
#endif

// The 8-bit code page that names and texts on disk are in, and so are
// shown in. On Windows it is the ANSI code page, in which the system and
// the game read them; elsewhere none is fixed: bytes that are valid UTF-8
// are UTF-8, others Windows-1252, the game's own.
enum class TNameCodePage { Utf8OrWindows1252, System };
TNameCodePage nameCodePage();

bool isSeparator(char c);
QByteArray includeTrailingSeparator(const QByteArray &path);
QByteArray excludeTrailingSeparator(const QByteArray &path);

// A file exists when the path names a regular file (or a link to one);
// a directory when it names a directory. An empty path is neither.
bool fileExists(const QByteArray &path);
bool directoryExists(const QByteArray &path);
QByteArray currentDirectory();

// The whole content of a file; throws TFileError::openError.
QByteArray readFile(const QByteArray &path);
// The whole content of the regular file at `path` into `bytes`; false when
// there is none (nothing there, or a directory, FIFO, device, ...). The
// check is made on the opened file, so a FIFO put there meanwhile neither
// blocks nor counts. Throws TFileError::openError when the file is there but
// cannot be read.
bool readRegularFile(const QByteArray &path, QByteArray *bytes);
// Whether the regular file at `path` holds exactly `bytes`. The file is
// read and compared a piece at a time, so no copy of it is made. False as
// well when there is no regular file or it cannot be read (readRegularFile
// tells which).
bool regularFileHolds(const QByteArray &path, QByteArrayView bytes);
// A file's size and last-write time (nanoseconds since 1970, UTC, as fine
// as the file system keeps it): what tells whether another program is
// still writing it.
struct TFileStamp
{
    qint64 size = -1;
    qint64 modifiedNs = 0;
    friend bool operator==(const TFileStamp &, const TFileStamp &) = default;
};
// The stamp of the regular file at `path`; false when there is none or it
// cannot be looked at.
bool fileStamp(const QByteArray &path, TFileStamp *stamp);
// Replaces the file in one step: a temporary file beside it is written,
// synced and renamed over it, so a failure leaves the old file whole.
// Throws TFileError::createError or TFileError::writeError.
void writeFileAtomically(const QByteArray &path, QByteArrayView bytes);

// Removes the file at `path`; nothing there (or a folder) is no error. Throws
// TFileError::createError when it stays.
void removeFile(const QByteArray &path);

// Up to `length` bytes at `offset`; fewer when the file is shorter.
// Throws TFileError::openError when the file cannot be opened or read, or
// is no regular file.
QByteArray readAt(const QByteArray &path, qint64 offset, qint64 length);

// A folder looked up once, whose files are then read by their names in it:
// reading the titles of a long level list is otherwise mostly the system's
// lookup of each file's full path, and an existence test before each read.
class TFolder
{
public:
    // A folder that cannot be opened holds no file.
    explicit TFolder(const QByteArray &path);
    ~TFolder();
    TFolder(const TFolder &) = delete;
    TFolder &operator=(const TFolder &) = delete;

    // The full path of `name` in the folder, as errors name it.
    QByteArray pathOf(const QByteArray &name) const { return m_prefix + name; }
    // Up to `length` bytes at `offset` of the regular file `name` (a path
    // relative to the folder, as pathOf(name) reads it) into `bytes`;
    // false when there is none there (nothing, a folder, FIFO, device, a
    // name with a NUL byte). One open, one read and one close, and the
    // check for a regular file on the open file. Throws
    // TFileError::openError naming pathOf(name) when the file is there but
    // cannot be read.
    bool readAt(const QByteArray &name, qint64 offset, qint64 length, QByteArray *bytes) const;

private:
    QByteArray m_prefix; // the path with a trailing separator
    qintptr m_handle = -1;
};

// The names of the regular files (or links to one) in `dir` that pass
// `accept`, in the order the system lists them; hidden files included.
// A directory that cannot be listed yields nothing. The temporary files
// that killed saves of ours left there are removed on the way (and not
// listed).
QByteArrayList listFiles(const QByteArray &dir,
                         const std::function<bool(const QByteArray &name)> &accept);

} // namespace vantorel::fs
