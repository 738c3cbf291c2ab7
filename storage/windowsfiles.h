#pragma once

#include <QtGlobal>

// What the Windows file layer offers its tests beyond filesystem.h.
namespace vantorel::fs::testing {

// While set (not negative), the atomic save writes at most `bytes` bytes
// of a file and then fails as on a full disk: Windows has no per-process
// file size limit to make a real one.
void setWriteLimit(qint64 bytes);

} // namespace vantorel::fs::testing
