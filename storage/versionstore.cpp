#include "storage/versionstore.h"

#include "storage/fileerror.h"
#include "storage/filesystem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace vantorel {

namespace {

const QByteArray IndexName = "index";
const QByteArray IndexHeader = "Vantorel versions 1";
const QByteArray FolderField = "folder ";
// Of a store's folder name, the part taken from the file's folder name.
constexpr qsizetype NamePartLength = 32;

QByteArray hex16(quint64 value)
{
    return QByteArray::number(value, 16).rightJustified(16, '0');
}

// The folder that holds `path`, made absolute.
QByteArray absoluteFolderOf(const QByteArray &path)
{
    qsizetype at = path.size();
    while (at > 0 && !fs::isSeparator(path.at(at - 1)))
        --at;
    QByteArray folder = fs::excludeTrailingSeparator(path.left(at));
    if (at > 0 && folder.isEmpty())
        folder = path.left(1); // the root
    if (!QDir::isAbsolutePath(QFile::decodeName(folder)))
        folder = fs::includeTrailingSeparator(fs::currentDirectory()) + folder;
    return folder;
}

// A folder name a user can tell apart in a file manager: the game folder's
// own name, kept to plain characters, and a hash of its whole path.
QByteArray storeNameOf(const QByteArray &folder)
{
    QByteArray name = folder.mid(folder.lastIndexOf(fs::Separator) + 1).left(NamePartLength);
    for (char &c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '-' || c == '_' || c == '.';
        if (!plain)
            c = '_';
    }
    const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16);
    return (name.isEmpty() ? QByteArray("folder") : name) + '-' + hash;
}

// The content's hash: only a hint, a match is always compared byte for byte.
quint64 contentHash(const QByteArray &bytes)
{
    return quint64(qHashBits(bytes.constData(), size_t(bytes.size()), 0));
}

// Only names the store gives its copies: an index edited by hand can never
// make the store read or remove a file elsewhere.
bool isCopyName(const QByteArray &name)
{
    if (name.size() < 5 || !name.endsWith(".ini"))
        return false;
    return std::all_of(name.begin(), name.end() - 4, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-';
    });
}

bool parseVersion(const QByteArray &line, TVersionStore::TVersion *version)
{
    const QByteArrayList fields = line.split(' ');
    if (fields.size() != 4)
        return false;
    bool timeOk = false;
    bool sizeOk = false;
    bool hashOk = false;
    version->time = fields[0].toLongLong(&timeOk);
    version->size = fields[1].toLongLong(&sizeOk);
    version->hash = fields[2].toULongLong(&hashOk, 16);
    version->fileName = fields[3];
    return timeOk && sizeOk && hashOk && version->size >= 0 && isCopyName(version->fileName);
}

TFileError damagedIndex(const QByteArray &path)
{
    return TFileError("The index of earlier versions \"" + path + "\" is damaged");
}

} // namespace

TVersionStore::TVersionStore(const QByteArray &root, const QByteArray &filePath, TLimits limits)
    : m_filePath(filePath)
    , m_folder(fs::includeTrailingSeparator(root) + storeNameOf(absoluteFolderOf(filePath)))
    , m_limits(limits)
{
}

QByteArray TVersionStore::indexPath() const
{
    return fs::includeTrailingSeparator(m_folder) + IndexName;
}

QByteArray TVersionStore::pathOf(const TVersion &version) const
{
    return fs::includeTrailingSeparator(m_folder) + version.fileName;
}

void TVersionStore::load()
{
    m_versions.clear();
    QByteArray bytes;
    const QByteArray path = indexPath();
    if (!fs::readRegularFile(path, &bytes)) {
        // Nothing there: a store never written. Anything else (a folder,
        // a FIFO) is no index we can read.
        if (QFileInfo::exists(QFile::decodeName(path)) || QFileInfo(QFile::decodeName(m_folder)).isFile())
            throw TFileError::openError(path);
        return;
    }
    QByteArrayList lines = bytes.split('\n');
    if (lines.size() < 3 || lines[0] != IndexHeader || !lines[1].startsWith(FolderField) || !lines.last().isEmpty())
        throw damagedIndex(path);
    lines.removeLast();
    for (qsizetype i = 2; i < lines.size(); ++i) {
        TVersion version;
        if (!parseVersion(lines[i], &version))
            throw damagedIndex(path);
        m_versions.append(version);
    }
}

QList<TVersionStore::TVersion> TVersionStore::versions() const
{
    QList<TVersion> newestFirst = m_versions;
    std::reverse(newestFirst.begin(), newestFirst.end());
    return newestFirst;
}

void TVersionStore::record(const QByteArray &bytes, qint64 time)
{
    load();
    const quint64 hash = contentHash(bytes);
    const qsizetype found = findCopy(bytes, hash);
    if (found == m_versions.size() - 1 && found >= 0)
        return; // the newest already
    if (found >= 0) {
        TVersion version = m_versions.takeAt(found);
        version.time = time;
        m_versions.append(version);
        writeIndex();
        return;
    }
    if (!QDir().mkpath(QFile::decodeName(m_folder)))
        throw TFileError::createError(m_folder);
    TVersion version{time, bytes.size(), hash, freeFileName(hash)};
    // The copy first: an index never names a copy that is not whole.
    fs::writeFileAtomically(pathOf(version), bytes);
    m_versions.append(version);
    const QList<TVersion> dropped = trimmed();
    try {
        writeIndex();
    } catch (...) {
        load();
        throw;
    }
    // A copy left behind (a file that will not go) costs room, no harm.
    for (const TVersion &old : dropped) {
        try {
            fs::removeFile(pathOf(old));
        } catch (const TFileError &) {
        }
    }
}

QByteArray TVersionStore::read(const TVersion &version) const
{
    QByteArray bytes;
    if (!fs::readRegularFile(pathOf(version), &bytes))
        throw TFileError::openError(pathOf(version));
    return bytes;
}

void TVersionStore::writeIndex() const
{
    QByteArray bytes = IndexHeader + '\n' + FolderField + absoluteFolderOf(m_filePath).toPercentEncoding("/\\:")
        + '\n';
    for (const TVersion &version : m_versions) {
        bytes += QByteArray::number(version.time) + ' ' + QByteArray::number(version.size) + ' '
            + hex16(version.hash) + ' ' + version.fileName + '\n';
    }
    fs::writeFileAtomically(indexPath(), bytes);
}

// The version holding `bytes`; -1 when none does.
qsizetype TVersionStore::findCopy(const QByteArray &bytes, quint64 hash) const
{
    for (qsizetype i = m_versions.size() - 1; i >= 0; --i) {
        const TVersion &version = m_versions[i];
        if (version.hash == hash && version.size == bytes.size() && fs::regularFileHolds(pathOf(version), bytes))
            return i;
    }
    return -1;
}

// "<hash>.ini", or "<hash>-2.ini", ... when other bytes of the same hash
// are kept.
QByteArray TVersionStore::freeFileName(quint64 hash) const
{
    const QByteArray base = hex16(hash);
    QByteArray name = base + ".ini";
    for (int n = 2; std::any_of(m_versions.begin(), m_versions.end(),
                                [&](const TVersion &v) { return v.fileName == name; });
         ++n)
        name = base + '-' + QByteArray::number(n) + ".ini";
    return name;
}

// Drops the oldest versions beyond the limits; returns them.
QList<TVersionStore::TVersion> TVersionStore::trimmed()
{
    qint64 bytes = 0;
    for (const TVersion &version : std::as_const(m_versions))
        bytes += version.size;
    qsizetype drop = 0;
    while (m_versions.size() - drop > 1
           && (m_versions.size() - drop > m_limits.versions || bytes > m_limits.bytes)) {
        bytes -= m_versions[drop].size;
        ++drop;
    }
    const QList<TVersion> dropped = m_versions.first(drop);
    m_versions.remove(0, drop);
    return dropped;
}

} // namespace vantorel
