#include "storage/filesystem.h"

#include "storage/fileerror.h"
#include "storage/saveleftovers_windows.h"
#include "storage/settingsfolder.h"
#include "storage/windowsfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include <aclapi.h>

// The file system on Windows. Paths and names are bytes in the ANSI code
// page, as the game reads them from its files; every call goes through the
// wide API, so a name is never narrowed by the system's best-fit mapping.
namespace vantorel::fs {

namespace {

std::atomic<qint64> writeLimit{-1};

// What regularFileHolds reads at a time.
constexpr DWORD ComparePieceSize = 64 * 1024;
// Bytes gathered before a write: the document hands over one line at a time.

// Whether `bytes` decode in the ANSI code page, into `wide`. A byte with no
// character there (0x81 in Windows-1252, a cut-off double-byte character)
// names no file.
bool toWide(QByteArrayView bytes, std::wstring *wide)
{
    wide->clear();
    if (bytes.isEmpty())
        return true;
    if (bytes.contains('\0'))
        return false;
    const int size = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()),
                                           nullptr, 0);
    if (size <= 0)
        return false;
    wide->resize(size_t(size));
    return ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()),
                                 wide->data(), size)
        == size;
}

// The ANSI bytes of `wide`, when it has an exact form there: no best-fit
// replacement ("é" for an "ė" the code page lacks), no default character,
// and converting back gives the same name.
bool toAnsiExactly(const wchar_t *wide, int length, QByteArray *bytes)
{
    bytes->clear();
    if (length == 0)
        return true;
    const bool utf8 = ::GetACP() == CP_UTF8; // which takes neither flag nor check
    BOOL usedDefault = FALSE;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL *defaultUsed = utf8 ? nullptr : &usedDefault;
    const int size = ::WideCharToMultiByte(CP_ACP, flags, wide, length, nullptr, 0, nullptr, defaultUsed);
    if (size <= 0 || usedDefault)
        return false;
    bytes->resize(size);
    if (::WideCharToMultiByte(CP_ACP, flags, wide, length, bytes->data(), size, nullptr, defaultUsed) != size
        || usedDefault)
        return false;
    std::wstring back;
    return toWide(*bytes, &back) && back == std::wstring(wide, size_t(length));
}

bool isSlash(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// "\\server\share\rest" or "X:\rest" as "\\?\UNC\server\share\rest"
// or "\\?\X:\rest", with "." and ".." resolved within the share or
// drive: behind the prefix the system no longer does that. Empty for
// anything else.
std::wstring prefixedPath(const std::wstring &wide)
{
    std::wstring root;
    std::wstring rest;
    if (wide.size() >= 2 && wide[0] == L'\\' && wide[1] == L'\\') {
        const size_t server = wide.find(L'\\', 2);
        if (server == std::wstring::npos || server == 2)
            return {};
        const size_t share = wide.find(L'\\', server + 1);
        root = L"\\\\?\\UNC\\" + wide.substr(2, share == std::wstring::npos ? share : share - 2);
        rest = share == std::wstring::npos ? std::wstring() : wide.substr(share);
    } else if (wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\') {
        root = L"\\\\?\\" + wide.substr(0, 2);
        rest = wide.substr(2);
    } else {
        return {};
    }
    std::vector<std::wstring> parts;
    // A path that ends in a separator, "." or ".." names a folder, never a
    // file: it keeps a trailing separator, which no file answers to.
    bool folder = true;
    for (size_t at = 0; at <= rest.size();) {
        size_t end = rest.find(L'\\', at);
        if (end == std::wstring::npos)
            end = rest.size();
        const std::wstring part = rest.substr(at, end - at);
        folder = part.empty() || part == L"." || part == L"..";
        if (part == L"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::wstring full = root;
    for (const std::wstring &part : parts)
        full += L'\\' + part;
    if (parts.empty() || folder)
        full += L'\\';
    return full;
}

std::wstring currentFolder()
{
    DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring current(size, L'\0');
    size = ::GetCurrentDirectoryW(size, current.data());
    current.resize(size);
    return current;
}

// The path the system is given: absolute, with the "\\?\" prefix, so that
// long paths work and every name is taken as it is: "CON" or "NUL" in a
// folder is a file there, not a device, and a trailing dot or space is
// kept. Empty when `path` names nothing.
std::wstring systemPath(const QByteArray &path)
{
    std::wstring wide;
    if (path.isEmpty() || !toWide(path, &wide))
        return {};
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    if (wide.rfind(L"\\\\?\\", 0) == 0 || wide.rfind(L"\\\\.\\", 0) == 0)
        return wide; // a system path already, taken as it stands
    if (wide.size() >= 2 && wide[1] == L':' && (wide.size() == 2 || wide[2] != L'\\')) {
        // "X:name", relative to the current folder of drive X: rare enough
        // to leave to the system.
        std::wstring full(32768, L'\0');
        const DWORD got = ::GetFullPathNameW(wide.c_str(), DWORD(full.size()), full.data(), nullptr);
        if (got == 0 || got >= full.size())
            return {};
        full.resize(got);
        return prefixedPath(full);
    }
    const bool unc = wide.size() >= 2 && wide[0] == L'\\' && wide[1] == L'\\';
    const bool onDrive = wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\';
    if (!unc && !onDrive) {
        const std::wstring current = currentFolder();
        if (current.empty())
            return {};
        if (wide[0] == L'\\') {
            // The root of the current drive, or of its share.
            size_t end = 2;
            if (current.rfind(L"\\\\", 0) == 0) {
                const size_t server = current.find(L'\\', 2);
                end = server == std::wstring::npos ? current.size() : current.find(L'\\', server + 1);
            }
            wide = current.substr(0, end) + wide;
        } else {
            wide = current + L'\\' + wide;
        }
    }
    return prefixedPath(wide);
}

DWORD attributesOf(const QByteArray &path)
{
    const std::wstring system = systemPath(path);
    if (system.empty())
        return INVALID_FILE_ATTRIBUTES;
    const DWORD attributes = ::GetFileAttributesW(system.c_str());
    // A name that ends in a separator is a folder's: a file does not answer.
    if (isSlash(system.back()) && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return INVALID_FILE_ATTRIBUTES;
    return attributes;
}

class THandle
{
public:
    explicit THandle(HANDLE handle = INVALID_HANDLE_VALUE)
        : m_handle(handle)
    {
    }
    ~THandle() { reset(); }
    THandle(const THandle &) = delete;
    THandle &operator=(const THandle &) = delete;
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE)
    {
        if (valid())
            ::CloseHandle(m_handle);
        m_handle = handle;
    }

private:
    HANDLE m_handle;
};

// Opens a regular file for reading, sharing it with every other reader and
// writer: another program may go on with it. A file another program holds
// without sharing fails at once (a sharing violation), with nothing waited
// for. A folder does not open without FILE_FLAG_BACKUP_SEMANTICS.
HANDLE openForReading(const QByteArray &path)
{
    const std::wstring system = systemPath(path);
    if (system.empty() || isSlash(system.back())) { // no file, or a folder's name
        ::SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle = ::CreateFileW(system.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        ::SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

bool isMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME
        || error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME || error == ERROR_DIRECTORY;
}

bool readChunk(HANDLE file, char *data, qsizetype size, DWORD *got)
{
    return ::ReadFile(file, data, DWORD(std::min<qsizetype>(size, 1 << 30)), got, nullptr) != 0;
}

// How often, and how far apart, a rename refused by another program's
// hold on the file is tried.
constexpr int MoveAttempts = 10;
constexpr DWORD MoveRetryMs = 25;

// What a save carries over from the file it replaces.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The temporary file of a save, in the target's folder; removed unless it
// was moved over the target (or, after a kill, by a later listing of the
// folder or save of the file: see saveleftovers_windows.h).
class TTemporaryFile
{
public:
    TTemporaryFile(const std::wstring &target, const QByteArray &path)
    {
        const std::wstring prefix = windows::temporaryPrefix(target);
        for (int attempt = 0; attempt < 100 && !m_file.valid(); ++attempt) {
            m_name = prefix + std::to_wstring(QRandomGenerator::global()->generate());
            m_file.reset(::CreateFileW(m_name.c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!m_file.valid() && ::GetLastError() != ERROR_FILE_EXISTS
                && ::GetLastError() != ERROR_ALREADY_EXISTS)
                break;
        }
        if (!m_file.valid()) {
            m_name.clear();
            throw TFileError::createError(path);
        }
    }
    ~TTemporaryFile()
    {
        m_file.reset();
        if (!m_name.empty())
            ::DeleteFileW(m_name.c_str());
    }
    TTemporaryFile(const TTemporaryFile &) = delete;
    TTemporaryFile &operator=(const TTemporaryFile &) = delete;

    HANDLE handle() const { return m_file.get(); }
    void close() { m_file.reset(); }

    // The new file takes on what the old one had that a new file lacks:
    // its creation time, the attributes kept and its ACL. Done by us, as
    // ReplaceFileW would, because ReplaceFileW is no single rename: under
    // Wine it moves the old file aside first, so a save killed in between
    // left no "LevelList.ini" at all. Best effort: a file system that
    // keeps none of these still takes the save.
    void takeOver(const std::wstring &target)
    {
        const THandle old(::CreateFileW(target.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!old.valid())
            return;
        FILE_BASIC_INFO basic{};
        if (::GetFileInformationByHandleEx(old.get(), FileBasicInfo, &basic, sizeof basic)) {
            FILE_BASIC_INFO taken{};
            taken.CreationTime = basic.CreationTime;
            taken.FileAttributes = basic.FileAttributes & KeptAttributes; // 0: left as it is
            ::SetFileInformationByHandle(m_file.get(), FileBasicInfo, &taken, sizeof taken);
        }
        PACL dacl = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (::GetSecurityInfo(old.get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor)
                == ERROR_SUCCESS
            && dacl) {
            SECURITY_DESCRIPTOR_CONTROL control = 0;
            DWORD revision = 0;
            ::GetSecurityDescriptorControl(descriptor, &control, &revision);
            const SECURITY_INFORMATION which = DACL_SECURITY_INFORMATION
                | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                                 : UNPROTECTED_DACL_SECURITY_INFORMATION);
            ::SetSecurityInfo(m_file.get(), SE_FILE_OBJECT, which, nullptr, nullptr, dacl, nullptr);
        }
        if (descriptor)
            ::LocalFree(descriptor);
    }

    // One rename, which either happens whole or not at all, written through
    // to the disk. A file another program holds without sharing its
    // deletion is not replaced. Most such holds are brief (a virus scanner,
    // an indexer, the game or a test reading the file): the rename is tried
    // again for about a quarter of a second before the save fails.
    bool moveOver(const std::wstring &target)
    {
        for (int attempt = 0;; ++attempt) {
            if (::MoveFileExW(m_name.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                m_name.clear();
                return true;
            }
            const DWORD error = ::GetLastError();
            if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || attempt == MoveAttempts - 1) {
                ::SetLastError(error);
                return false;
            }
            ::Sleep(MoveRetryMs);
        }
    }

private:
    THandle m_file;
    std::wstring m_name;
};

// Set on the new file by its handle; a file system that takes them only by
// name (Wine keeps them beside the file) gets them here after the rename,
// so that a hidden "LevelList.ini" never comes back visible.
void keepAttributes(const std::wstring &target, DWORD old)
{
    const DWORD now = ::GetFileAttributesW(target.c_str());
    if (now != INVALID_FILE_ATTRIBUTES && (now & KeptAttributes) != (old & KeptAttributes))
        ::SetFileAttributesW(target.c_str(), (now & ~KeptAttributes) | (old & KeptAttributes));
}

bool writeAll(HANDLE file, const char *data, qsizetype size, qint64 *total)
{
    const qint64 limit = writeLimit.load(std::memory_order_relaxed);
    if (limit >= 0 && *total + size > limit)
        return false;
    *total += size;
    while (size > 0) {
        DWORD put = 0;
        if (!::WriteFile(file, data, DWORD(std::min<qsizetype>(size, 1 << 30)), &put, nullptr) || put == 0)
            return false;
        data += put;
        size -= put;
    }
    return true;
}

} // namespace

bool fileExists(const QByteArray &path)
{
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool directoryExists(const QByteArray &path)
{
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

QByteArray currentDirectory()
{
    const std::wstring current = currentFolder();
    QByteArray bytes;
    if (!current.empty() && toAnsiExactly(current.c_str(), int(current.size()), &bytes))
        return bytes;
    return QFile::encodeName(QDir::toNativeSeparators(QDir::currentPath()));
}

bool fileStamp(const QByteArray &path, TFileStamp *stamp)
{
    // Asked of the open file: the folder's entry may lag behind a file that
    // another program is writing.
    const THandle file(openForReading(path));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.valid() || !::GetFileInformationByHandle(file.get(), &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // FILETIME counts 100 ns from 1601.
    constexpr qint64 From1601To1970 = 116444736000000000;
    const qint64 modified = (qint64(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    *stamp = {(qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow, (modified - From1601To1970) * 100};
    return true;
}

bool readRegularFile(const QByteArray &path, QByteArray *bytes)
{
    const THandle file(openForReading(path));
    if (!file.valid()) {
        // Not there, or no file: missing. A file that is there but will not
        // open (held by another program, no right to read) is an error.
        if (isMissing(::GetLastError()) || !fileExists(path))
            return false;
        throw TFileError::openError(path);
    }
    LARGE_INTEGER size{};
    ::GetFileSizeEx(file.get(), &size);
    *bytes = QByteArray(qsizetype(std::max<LONGLONG>(size.QuadPart, 0)) + 1, Qt::Uninitialized);
    qsizetype at = 0;
    for (;;) {
        if (at == bytes->size())
            bytes->resize(at * 2);
        DWORD got = 0;
        if (!readChunk(file.get(), bytes->data() + at, bytes->size() - at, &got))
            throw TFileError::openError(path);
        if (got == 0)
            break;
        at += got;
    }
    bytes->truncate(at);
    return true;
}

bool regularFileHolds(const QByteArray &path, QByteArrayView bytes)
{
    const THandle file(openForReading(path));
    if (!file.valid())
        return false;
    LARGE_INTEGER size{};
    bool same = ::GetFileSizeEx(file.get(), &size) && size.QuadPart == bytes.size();
    QByteArray piece(same ? qsizetype(ComparePieceSize) : 0, Qt::Uninitialized);
    for (qsizetype at = 0; same;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), piece.data(), ComparePieceSize, &got, nullptr))
            return false;
        if (got == 0) {
            same = at == bytes.size();
            break;
        }
        same = at + got <= bytes.size() && std::memcmp(piece.constData(), bytes.data() + at, got) == 0;
        at += got;
    }
    return same;
}

QByteArray readAt(const QByteArray &path, qint64 offset, qint64 length)
{
    const THandle file(openForReading(path));
    if (!file.valid())
        throw TFileError::openError(path);
    QByteArray bytes(length, Qt::Uninitialized);
    OVERLAPPED at{};
    at.Offset = DWORD(offset & 0xffffffff);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD got = 0;
    if (!::ReadFile(file.get(), bytes.data(), DWORD(length), &got, &at) && ::GetLastError() != ERROR_HANDLE_EOF)
        throw TFileError::openError(path);
    bytes.truncate(got);
    return bytes;
}

// Windows opens a file by its full path in any case: the folder only
// keeps the prefix.
TFolder::TFolder(const QByteArray &path)
    : m_prefix(includeTrailingSeparator(path))
{
}

TFolder::~TFolder() = default;

bool TFolder::readAt(const QByteArray &name, qint64 offset, qint64 length, QByteArray *bytes) const
{
    const QByteArray path = pathOf(name);
    if (name.isEmpty() || !fileExists(path))
        return false;
    *bytes = fs::readAt(path, offset, length);
    return true;
}

QByteArrayList listFiles(const QByteArray &dir,
                         const std::function<bool(const QByteArray &name)> &accept)
{
    QByteArrayList names;
    std::wstring pattern = systemPath(dir.isEmpty() ? QByteArrayLiteral(".") : dir);
    if (pattern.empty())
        return names;
    if (!isSlash(pattern.back()))
        pattern += L'\\';
    const std::wstring folder = pattern;
    pattern += L'*';
    WIN32_FIND_DATAW entry;
    const HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        // Cheaply told apart from the names a save of ours never makes.
        if (std::wcsstr(entry.cFileName, L".vantorel-") && windows::removeSaveLeftover(folder, entry.cFileName))
            continue;
        // A name with no exact ANSI form is not listed: the game could not
        // open it, and it could not be written back.
        QByteArray name;
        if (!toAnsiExactly(entry.cFileName, int(std::wcslen(entry.cFileName)), &name) || !accept(name))
            continue;
        names.append(name);
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    names.squeeze();
    return names;
}

void removeFile(const QByteArray &path)
{
    const std::wstring system = systemPath(path);
    if (system.empty() || ::DeleteFileW(system.c_str()))
        return;
    // Nothing there, or a folder, which is no file and stays.
    if (isMissing(::GetLastError()) || directoryExists(path))
        return;
    throw TFileError::createError(path);
}

void writeFileAtomically(const QByteArray &path, QByteArrayView bytes)
{
    const std::wstring target = systemPath(path);
    if (target.empty() || isSlash(target.back()))
        throw TFileError::createError(path);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // A folder is never replaced; a read-only file is kept as its owner
    // marked it.
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        throw TFileError::createError(path);
    // A file another program holds without letting it be deleted (the game
    // while it runs) cannot be replaced: told before anything is written,
    // so that no temporary file is made for nothing.
    if (exists) {
        const THandle probe(::CreateFileW(target.c_str(), DELETE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!probe.valid())
            throw TFileError::createError(path);
    }
    TTemporaryFile file(target, path);

    qint64 total = 0;
    if (!writeAll(file.handle(), bytes.data(), bytes.size(), &total))
        throw TFileError::writeError();
    if (!::FlushFileBuffers(file.handle()))
        throw TFileError::writeError();
    if (exists)
        file.takeOver(target);
    file.close();
    if (!file.moveOver(target))
        throw TFileError::createError(path);
    if (exists)
        keepAttributes(target, attributes);
    windows::removeSaveLeftovers(target);
}

QString userSettingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString userStateFolder()
{
    // %LOCALAPPDATA% as the user's environment has it, as Windows programs
    // read it (and as XDG_STATE_HOME is read elsewhere); the system's own
    // folder when it holds no absolute path.
    QString base = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
    if (!QDir::isAbsolutePath(base))
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base + QStringLiteral("/vantorel");
}

bool isWritable(const QString &path)
{
    const QFileInfo info(path);
    const std::wstring system = systemPath(QFile::encodeName(QDir::toNativeSeparators(path)));
    if (system.empty() || !info.exists())
        return false;
    if (info.isDir()) {
        // Only trying tells whether the folder's ACL lets us create a file.
        std::wstring probe = system;
        if (!isSlash(probe.back()))
            probe += L'\\';
        probe += L"vantorel-" + std::to_wstring(::GetCurrentProcessId()) + L".probe";
        const HANDLE handle = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        ::CloseHandle(handle);
        return true;
    }
    const THandle file(::CreateFileW(system.c_str(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid();
}

namespace testing {

void setWriteLimit(qint64 bytes)
{
    writeLimit.store(bytes, std::memory_order_relaxed);
}

} // namespace testing

} // namespace vantorel::fs
