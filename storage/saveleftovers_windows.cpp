#include "storage/saveleftovers_windows.h"

#include <QMutex>
#include <QSet>
#include <QString>

#include <cwctype>
#include <string_view>

#include <windows.h>

#include <aclapi.h>

namespace vantorel::fs::windows {

namespace {

constexpr std::wstring_view Marker = L".vantorel-";

// Windows gives a process id again soon after its process ended: a file
// last written more than this before the process now holding the id
// started was not written by it. The margin covers file systems that keep
// times coarsely (two seconds on FAT).
constexpr qint64 ReusedIdMargin = 10 * 10'000'000LL; // in 100 ns

qint64 ticks(const FILETIME &time)
{
    return qint64((quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

bool allDigits(std::wstring_view text)
{
    if (text.empty() || text.size() > 10)
        return false;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
    }
    return true;
}

// The process id in a name of ours, "<file>.vantorel-<pid>-<number>";
// false for every other name.
bool processOf(std::wstring_view name, DWORD *pid)
{
    const size_t at = name.rfind(Marker);
    if (at == std::wstring_view::npos || at == 0)
        return false;
    const std::wstring_view rest = name.substr(at + Marker.size());
    const size_t dash = rest.find(L'-');
    if (dash == std::wstring_view::npos || !allDigits(rest.substr(0, dash)) || !allDigits(rest.substr(dash + 1)))
        return false;
    *pid = DWORD(std::stoull(std::wstring(rest.substr(0, dash))));
    return true;
}

// Whether the process that wrote a file last at `lastWrite` under the id
// `pid` is gone. A process we may not look at (another user's) is taken
// as running.
bool writerIsGone(DWORD pid, qint64 lastWrite)
{
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return ::GetLastError() == ERROR_INVALID_PARAMETER; // no such process
    DWORD code = 0;
    FILETIME created{}, exited{}, kernel{}, user{};
    bool gone = ::GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    if (!gone && ::GetProcessTimes(process, &created, &exited, &kernel, &user))
        gone = lastWrite + ReusedIdMargin < ticks(created);
    ::CloseHandle(process);
    return gone;
}

// Whether `file` belongs to the user we run as: its owner is the user, or
// the owner the system gives the files we make (the administrators' group
// for an elevated program).
bool isOurs(HANDLE file)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                          &descriptor)
        != ERROR_SUCCESS)
        return false;
    bool ours = false;
    HANDLE token = nullptr;
    if (owner && ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        alignas(TOKEN_USER) char buffer[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER)];
        DWORD size = 0;
        if (::GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size))
            ours = ::EqualSid(owner, reinterpret_cast<TOKEN_USER *>(buffer)->User.Sid);
        if (!ours && ::GetTokenInformation(token, TokenOwner, buffer, sizeof buffer, &size))
            ours = ::EqualSid(owner, reinterpret_cast<TOKEN_OWNER *>(buffer)->Owner);
        ::CloseHandle(token);
    }
    ::LocalFree(descriptor);
    return ours;
}

} // namespace

std::wstring temporaryPrefix(const std::wstring &target)
{
    return target + std::wstring(Marker) + std::to_wstring(::GetCurrentProcessId()) + L'-';
}

bool removeSaveLeftover(const std::wstring &folder, const std::wstring &name)
{
    DWORD pid = 0;
    if (!processOf(name, &pid))
        return false;
    // Opened without sharing its writing: a save still writing holds its
    // file alone, and one that could take it up again is shut out. The file
    // is removed through this very handle, so it is the file looked at.
    const HANDLE file = ::CreateFileW((folder + name).c_str(), DELETE | READ_CONTROL | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_DISPOSITION_INFO remove{TRUE};
    const bool removed = ::GetFileInformationByHandle(file, &info)
        && !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        && isOurs(file) && writerIsGone(pid, ticks(info.ftLastWriteTime))
        && ::SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
    ::CloseHandle(file);
    return removed;
}

void removeSaveLeftovers(const std::wstring &target)
{
    const size_t end = target.find_last_of(L'\\');
    if (end == std::wstring::npos)
        return;
    const std::wstring folder = target.substr(0, end + 1);
    const std::wstring file = target.substr(end + 1);
    {
        static QMutex mutex;
        static QSet<QString> visited;
        const QMutexLocker lock(&mutex);
        const QString key = QString::fromStdWString(folder).toLower();
        if (visited.contains(key))
            return;
        visited.insert(key);
    }
    // Only this file's: "<file>.vantorel-*".
    const std::wstring pattern = folder + file + std::wstring(Marker) + L'*';
    WIN32_FIND_DATAW entry;
    const HANDLE find =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        removeSaveLeftover(folder, entry.cFileName);
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
}

} // namespace vantorel::fs::windows
