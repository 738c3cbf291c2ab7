#pragma once

// Small helpers for tests that make files on disk.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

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

} // namespace testfiles
