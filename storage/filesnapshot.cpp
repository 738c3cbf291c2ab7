#include "storage/filesnapshot.h"

#include "storage/fileerror.h"
#include "storage/filesystem.h"

namespace vantorel {

TFileSnapshot TFileSnapshot::take(const QByteArray &path)
{
    // Nothing there, or no regular file (a FIFO, a folder): no file.
    QByteArray bytes;
    if (!fs::readRegularFile(path, &bytes))
        return {};
    return of(bytes);
}

bool TFileSnapshot::isOnDisk(const QByteArray &path) const
{
    return exists ? fs::regularFileHolds(path, bytes) : !fs::fileExists(path);
}

void TFileSnapshot::restore(const QByteArray &path) const
{
    if (exists) {
        fs::writeFileAtomically(path, bytes);
        return;
    }
    fs::removeFile(path);
}

} // namespace vantorel
