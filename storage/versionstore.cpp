#include "storage/versionstore.h"

#include "storage/fileerror.h"
#include "storage/filesystem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QtEndian>

#include <algorithm>

namespace vantorel {

namespace {

const QByteArray IndexName = "index";
const QByteArray IndexHeader = "Vantorel versions 1";
const QByteArray FolderField = "folder ";
const QByteArray DropField = "drop ";
// A copy no line names is taken for one a crash left behind once it is
// this old.
constexpr qint64 StrayCopyAgeSeconds = 600;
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
    qsizetype start = folder.size();
    while (start > 0 && !fs::isSeparator(folder.at(start - 1)))
        --start;
    QByteArray name = folder.mid(start).left(NamePartLength);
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
// It must be the same in every run of the program: Qt's own hashes mix in a
// seed drawn anew in each process, so a content kept in one run was not
// found in the next and was kept again at every start. Ours, eight bytes at
// a time with a multiply and a shift, takes 0.7 ms for 3 MB; SHA-1 took
// 3.4 ms, which brought a save with versions to 1.98x the bare save at
// 10,000 rows (bench: SaveWithVersions, goal 2x).
quint64 contentHash(const QByteArray &bytes)
{
    constexpr quint64 Multiplier = 0xbf58476d1ce4e5b9ULL;
    const char *data = bytes.constData();
    const size_t size = size_t(bytes.size());
    quint64 hash = 0x9e3779b97f4a7c15ULL ^ size;
    const auto mix = [&hash](quint64 word) {
        hash = (hash ^ word) * Multiplier;
        hash ^= hash >> 31;
    };
    size_t at = 0;
    for (; at + 8 <= size; at += 8)
        mix(qFromLittleEndian<quint64>(data + at));
    quint64 last = 0;
    for (size_t i = at; i < size; ++i)
        last |= quint64(static_cast<unsigned char>(data[i])) << (8 * (i - at));
    mix(last);
    // The last bits spread over all of them.
    hash ^= hash >> 29;
    hash *= 0x94d049bb133111ebULL;
    return hash ^ (hash >> 32);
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

QByteArray lineOf(const TVersionStore::TVersion &version)
{
    return QByteArray::number(version.time) + ' ' + QByteArray::number(version.size) + ' ' + hex16(version.hash)
        + ' ' + version.fileName + '\n';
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
    m_indexLines = 0;
    m_cutShort = false;
    m_stamp = {};
    QByteArray bytes;
    const QByteArray path = indexPath();
    if (!fs::readRegularFile(path, &bytes)) {
        // Nothing there: a store never written. Anything else (a folder,
        // a FIFO) is no index we can read.
        if (QFileInfo::exists(QFile::decodeName(path)) || QFileInfo(QFile::decodeName(m_folder)).isFile())
            throw TFileError::openError(path);
        return;
    }
    try {
        parseIndex(bytes);
    } catch (...) {
        m_versions.clear();
        throw;
    }
    m_stamp = indexStamp();
}

TVersionStore::TIndexStamp TVersionStore::indexStamp() const
{
    const QFileInfo info(QFile::decodeName(indexPath()));
    if (!info.isFile())
        return {};
    return {info.size(), info.lastModified().toMSecsSinceEpoch(),
            info.metadataChangeTime().toMSecsSinceEpoch()};
}

// The header, then a line a record: "<time> <size> <hash> <copy>" keeps
// that copy as the newest version (a copy named again moves up), "drop
// <copy>" takes it out.
void TVersionStore::parseIndex(const QByteArray &bytes)
{
    QByteArrayList lines = bytes.split('\n');
    // What follows the last line break is a line whose write was cut short.
    m_cutShort = !lines.takeLast().isEmpty();
    if (lines.size() < 2 || lines[0] != IndexHeader || !lines[1].startsWith(FolderField))
        throw damagedIndex(indexPath());
    QHash<QByteArray, qsizetype> order; // copy -> the record that last named it
    QHash<QByteArray, TVersion> kept;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        TVersion version;
        if (line.startsWith(DropField) && isCopyName(line.mid(DropField.size()))) {
            order.remove(line.mid(DropField.size()));
        } else if (parseVersion(line, &version)) {
            order.insert(version.fileName, i);
            kept.insert(version.fileName, version);
        } else {
            throw damagedIndex(indexPath());
        }
    }
    m_indexLines = lines.size() - 2;
    QList<std::pair<qsizetype, QByteArray>> byRecord;
    for (auto it = order.cbegin(); it != order.cend(); ++it)
        byRecord.append({it.value(), it.key()});
    std::sort(byRecord.begin(), byRecord.end());
    for (const auto &[record, name] : std::as_const(byRecord))
        m_versions.append(kept.value(name));
}

QList<TVersionStore::TVersion> TVersionStore::versions() const
{
    QList<TVersion> newestFirst = m_versions;
    std::reverse(newestFirst.begin(), newestFirst.end());
    return newestFirst;
}

void TVersionStore::record(const QByteArray &bytes, qint64 time)
{
    if (m_stamp.size < 0 || indexStamp() != m_stamp)
        load();
    const quint64 hash = contentHash(bytes);
    const qsizetype found = findCopy(bytes, hash);
    if (found >= 0 && found == m_versions.size() - 1)
        return; // the newest already
    TVersion version;
    if (found >= 0) {
        version = m_versions.takeAt(found);
        version.time = time;
    } else {
        if (!QDir().mkpath(QFile::decodeName(m_folder)))
            throw TFileError::createError(m_folder);
        version = {time, bytes.size(), hash, freeFileName(hash)};
        // The copy first: an index never names a copy that is not whole.
        fs::writeFileAtomically(pathOf(version), bytes);
    }
    m_versions.append(version);
    const QList<TVersion> dropped = trimmed();
    QByteArray lines = lineOf(version);
    for (const TVersion &old : dropped)
        lines += DropField + old.fileName + '\n';
    try {
        if (m_cutShort || !fs::fileExists(indexPath()) || m_indexLines + 1 + dropped.size() > 2 * qsizetype(m_limits.versions) + 16)
            writeIndex();
        else
            appendToIndex(lines);
    } catch (...) {
        m_stamp = {};
        load();
        throw;
    }
    m_stamp = indexStamp();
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

// The whole index anew, a line a version; then the copies no line names
// are removed.
void TVersionStore::writeIndex()
{
    QByteArray bytes = IndexHeader + '\n' + FolderField + absoluteFolderOf(m_filePath).toPercentEncoding("/\\:")
        + '\n';
    for (const TVersion &version : std::as_const(m_versions))
        bytes += lineOf(version);
    fs::writeFileAtomically(indexPath(), bytes);
    m_indexLines = m_versions.size();
    removeStrayCopies();
}

// One write at the end of the index: the lines come whole, or, when the
// write is cut short, the last one reads as no line.
void TVersionStore::appendToIndex(const QByteArray &lines)
{
    QFile index(QFile::decodeName(indexPath()));
    if (!index.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw TFileError::createError(indexPath());
    if (index.write(lines) != lines.size())
        throw TFileError::writeError();
    m_indexLines += lines.count('\n');
}

// Copies a crash left between writing a copy and naming it, or between
// dropping a version and removing its copy. Only old ones: another window
// may have just written a copy it is about to name.
void TVersionStore::removeStrayCopies() const
{
    QSet<QByteArray> named;
    for (const TVersion &version : m_versions)
        named.insert(version.fileName);
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-StrayCopyAgeSeconds);
    const QByteArrayList names = fs::listFiles(m_folder, [](const QByteArray &name) { return isCopyName(name); });
    for (const QByteArray &name : names) {
        const QByteArray path = fs::includeTrailingSeparator(m_folder) + name;
        if (named.contains(name) || QFileInfo(QFile::decodeName(path)).lastModified().toUTC() > old)
            continue;
        try {
            fs::removeFile(path);
        } catch (const TFileError &) {
        }
    }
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
