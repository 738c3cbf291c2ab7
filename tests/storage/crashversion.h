#pragma once

// The versions of "LevelList.ini" that the crash-safety test's child writes.

#include "levels/levellist.h"

#include <QByteArrayList>

inline int crashRowCount(int version)
{
    return 1 + (version * 7919) % 3000;
}

inline QByteArrayList crashRows(int version)
{
    return QByteArrayList(crashRowCount(version), "lvl" + QByteArray::number(version) + ".qlv <>");
}

// Version 0 is the file before the first save.
inline QByteArray crashVersion(int version)
{
    QByteArray bytes = "[Keep]\r\n001=keep.qlv\r\n\r\n[M]\r\n";
    const QByteArray value = "=lvl" + QByteArray::number(version) + ".qlv\r\n";
    for (int k = 1; k <= crashRowCount(version); ++k)
        bytes += vantorel::levelKey(k) + value;
    return bytes;
}
