#include "storage/filesystem.h"

#include "storage/fileerror.h"

// What is the same on every system; the rest is in filesystem_posix.cpp or
// filesystem_windows.cpp, whichever the build picks.
namespace vantorel::fs {

TNameCodePage nameCodePage()
{
#ifdef Q_OS_WIN
    return TNameCodePage::System;
#else
    return TNameCodePage::Utf8OrWindows1252;
#endif
}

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

} // namespace vantorel::fs
