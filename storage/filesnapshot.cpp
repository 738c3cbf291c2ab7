#include "storage/filesnapshot.h"

#include "storage/fileerror.h"
#include "storage/filesystem.h"

#include <QFile>

namespace vantorel {

TFileSnapshot TFileSnapshot::Take(const QByteArray &path)
{
    if (!fs::fileExists(path))
        return {};
    try {
        return Of(fs::readFile(path));
    } catch (const TFileError &) {
        // Removed between the two looks: there is no file.
        if (!fs::fileExists(path))
            return {};
        throw;
    }
}

void TFileSnapshot::restore(const QByteArray &path) const
{
    if (exists) {
        fs::writeFileAtomically(path, bytes);
        return;
    }
    if (fs::fileExists(path) && !QFile::remove(QFile::decodeName(path)))
        throw TFileError::createError(path);
}

} // namespace vantorel
