#include "levels/levellist.h"

#include "levels/levelfiles.h"
#include "storage/asciitext.h"
#include "storage/fileerror.h"
#include "storage/filesystem.h"
#include "storage/inidocument.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

namespace vantorel {

namespace {

// Writes "001" ... "999", "1000", ... at `out`: at most LevelKeyMaxLength
// bytes. Returns their number.
constexpr qsizetype LevelKeyMaxLength = 16;
qsizetype writeLevelKey(char *out, int number)
{
    char digits[LevelKeyMaxLength];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
    Q_ASSERT(error == std::errc());
    const qsizetype length = end - digits;
    const qsizetype padding = std::max<qsizetype>(0, 3 - length);
    std::fill_n(out, padding, '0');
    std::copy(digits, end, out + padding);
    return padding + length;
}

} // namespace

QByteArrayView levelEntryFileName(QByteArrayView entry)
{
    // The name ends two characters before the first '<'.
    const qsizetype lt = entry.indexOf('<');
    return lt >= 1 ? entry.first(lt - 1) : entry;
}

QByteArrayView levelEntryTitle(QByteArrayView entry, qsizetype nameLength)
{
    // Compared byte by byte: this runs for every row of a sort.
    const QByteArrayView rest = entry.sliced(nameLength);
    if (rest.size() >= 3 && rest[0] == ' ' && rest[1] == '<' && rest.back() == '>')
        return rest.sliced(2, rest.size() - 3);
    return {};
}

QByteArray levelKey(int number)
{
    char key[LevelKeyMaxLength];
    return QByteArray(key, writeLevelKey(key, number));
}

QByteArray levelListPath(const QByteArray &dir)
{
    return fs::excludeTrailingSeparator(dir) + fs::Separator + "LevelList.ini";
}

QByteArray extractLevelFileName(const QByteArray &entry, bool titleFirst)
{
    if (entry.isEmpty())
        return {};
    if (!titleFirst)
        return levelEntryFileName(entry).toByteArray();
    // "title <name>": the name follows the last '<'; '>' are dropped.
    const qsizetype lt = entry.lastIndexOf('<');
    QByteArray name = entry.mid(lt + 1);
    name.replace(">", "");
    return name;
}

bool canHoldLevelList(const QByteArray &mode)
{
    return TIniDocument::isMatchableName(mode);
}

namespace {

// How the entries of a game mode are numbered: their count, and whether
// they are "001", "002", ... in order, as a save writes them. Then each key
// looked up names the entry in its place, and the entries are read in
// order without looking each one up.
struct TNumbering
{
    qsizetype count = 0;
    bool inOrder = true;
    qsizetype valueBytes = 0;
};

TNumbering numberingOf(const TIniDocument &doc, const QByteArray &mode)
{
    TNumbering numbering;
    char key[LevelKeyMaxLength];
    doc.forEachEntry(mode, [&](QByteArrayView name, QByteArrayView value) {
        ++numbering.count;
        numbering.valueBytes += value.size();
        if (numbering.inOrder)
            numbering.inOrder = name == QByteArrayView(key, writeLevelKey(key, int(numbering.count)));
    });
    return numbering;
}

// Calls `add(name, title)` for each level of `mode`, in order, after
// `reserve(rows, bytes)` with at least the rows and bytes of the rows made
// of them.
template <typename Reserve, typename Add>
void readLevels(const TIniDocument &doc, const QByteArray &dir, const QByteArray &mode, Reserve reserve, Add add)
{
    const TNumbering numbering = numberingOf(doc, mode);
    reserve(numbering.count, numbering.valueBytes + numbering.count * (LevelTitleLength + 3));
    const fs::TFolder folder(dir);
    QByteArray title;
    // Any value naming a regular file from the game directory is a level,
    // "sub/x.qlv" and "back\slash.qlv" included: reading its title reads
    // nothing the user could not read anyway. Anything else (a folder, a
    // FIFO, a device, a name with a NUL byte) is missing.
    const auto read = [&](const QByteArray &name) {
        if (readLevelTitle(folder, name, &title))
            add(name, title);
    };
    if (numbering.inOrder) {
        doc.forEachEntry(mode, [&](QByteArrayView, QByteArrayView value) { read(value.toByteArray()); });
        return;
    }
    QByteArrayList names;
    doc.entryNames(mode, names);
    for (int i = 1; i <= names.size(); ++i)
        read(doc.valueOf(mode, levelKey(i), "not_found"));
}

} // namespace

void loadLevelList(const TIniDocument &doc, const QByteArray &dir, const QByteArray &mode,
                   QByteArrayList &rows)
{
    readLevels(
        doc, dir, mode, [&rows](qsizetype count, qsizetype) { rows.reserve(rows.size() + count); },
        [&rows](const QByteArray &name, const QByteArray &title) { rows.append(name + " <" + title + '>'); });
}

void loadLevelList(const TIniDocument &doc, const QByteArray &dir, const QByteArray &mode,
                   TPackedBytes &rows)
{
    // Room for all rows at once, so that the rows are never copied as they
    // grow; what is left over goes back at the end. Each row is made in one
    // buffer, kept from row to row.
    const auto reserve = [&rows](qsizetype count, qsizetype bytes) {
        if (rows.isEmpty())
            rows.reserve(count, bytes);
    };
    QByteArray row;
    const auto add = [&](const QByteArray &name, const QByteArray &title) {
        row.resize(0);
        row.append(name).append(" <").append(title).append('>');
        rows.append(row);
    };
    const auto squeeze = qScopeGuard([&rows] { rows.squeeze(); });
    readLevels(doc, dir, mode, reserve, add);
}

namespace {

// Whether loadLevelList takes the file `name` of `dir` for a level; one it
// cannot read has stopped it.
bool isLevelFile(const QByteArray &dir, const QByteArray &name)
{
    QByteArray title;
    try {
        return readLevelTitle(fs::TFolder(dir), name, &title);
    } catch (const TFileError &) {
        return true;
    }
}

} // namespace

THiddenLevelEntries hiddenLevelEntries(const TIniDocument &doc, const QByteArray &dir, const QByteArray &mode,
                                       qsizetype shownRows)
{
    const TNumbering numbering = numberingOf(doc, mode);
    const qsizetype count = numbering.count;
    // The keys looked up that name an entry, each another one. A list as
    // saved holds them in order.
    qsizetype found = count;
    if (!numbering.inOrder) {
        QByteArrayList names;
        doc.entryNames(mode, names);
        // The keys looked up are digits, which match only themselves.
        const QSet<QByteArray> keys(names.cbegin(), names.cend());
        found = 0;
        for (int i = 1; i <= count; ++i) {
            if (keys.contains(levelKey(i)))
                ++found;
        }
    }
    // A key that names no entry reads as "not_found", which is a row of its
    // own when the folder holds a level file of that name.
    const qsizetype foundNothing = count - found;
    const qsizetype shownForNothing = foundNothing > 0 && isLevelFile(dir, "not_found") ? foundNothing : 0;
    THiddenLevelEntries hidden;
    hidden.afterGap = foundNothing;
    hidden.missingFile = std::max<qsizetype>(0, found - (shownRows - shownForNothing));
    return hidden;
}

namespace {

template<typename Rows>
void putRows(TIniDocument &doc, const QByteArray &mode, const Rows &rows)
{
    doc.removeSection(mode);
    // The keys differ from one another, so setValues may make the section in
    // one go. Each key has a slot in one buffer, made before any view of it.
    QByteArray keys(rows.size() * LevelKeyMaxLength, Qt::Uninitialized);
    QList<TIniDocument::NamedValue> values;
    values.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        char *key = keys.data() + i * LevelKeyMaxLength;
        const QByteArrayView row = rows.at(i);
        values.append({QByteArrayView(key, writeLevelKey(key, i + 1)),
                       levelEntryFileName(row)});
    }
    doc.setValues(mode, values);
}

template<typename Rows>
void saveRows(TIniDocument &doc, const QByteArray &mode, const Rows &rows)
{
    putRows(doc, mode, rows);
    doc.flush();
}

} // namespace

void saveLevelList(TIniDocument &doc, const QByteArray &mode, const QByteArrayList &rows)
{
    saveRows(doc, mode, rows);
}

void saveLevelList(TIniDocument &doc, const QByteArray &mode, const TPackedBytes &rows)
{
    saveRows(doc, mode, rows);
}

bool saveLevelListChanges(const TIniDocument &doc, const QByteArray &mode, const TPackedBytes &rows)
{
    // Tried on a copy: the document itself stays as it is.
    const QByteArray now = doc.toBytes();
    const std::unique_ptr<TIniDocument> copy = TIniDocument::parse(doc.fileName(), now);
    putRows(*copy, mode, rows);
    return copy->toBytes() != now;
}

QByteArray makeLevelEntry(const QByteArray &dir, const QByteArray &browserEntry, bool titleFirst)
{
    const QByteArray name = extractLevelFileName(browserEntry, titleFirst);
    return name + " <" + readLevelTitle(fs::includeTrailingSeparator(dir) + name) + '>';
}

TGameModeName checkGameModeName(const QByteArrayList &existing, const QByteArray &name)
{
    if (name.isEmpty())
        return TGameModeName::Empty;
    if (name.startsWith(';'))
        return TGameModeName::CommentLike;
    if (name.contains('\r') || name.contains('\n'))
        return TGameModeName::LineBreak;
    for (const QByteArray &mode : existing) {
        if (sameIgnoringAsciiCase(mode, name))
            return TGameModeName::Exists;
    }
    return TGameModeName::Valid;
}

void createGameMode(TIniDocument &doc, const QByteArray &name)
{
    QByteArrayList lines;
    doc.getLines(lines);
    lines.append('[' + name + ']');
    doc.setLines(lines);
    doc.flush();
}

void copyGameMode(TIniDocument &doc, const QByteArray &name, const TPackedBytes &rows)
{
    if (rows.isEmpty())
        vantorel::createGameMode(doc, name);
    else
        vantorel::saveLevelList(doc, name, rows);
}

void renameGameMode(TIniDocument &doc, const QByteArray &mode, const QByteArray &name)
{
    doc.renameSection(mode, name);
    doc.flush();
}

namespace {

// Whether `mode` holds the same entries in the same order in both: then
// every look-up finds the same in both, and no key is looked up.
bool sameEntries(const TIniDocument &a, const TIniDocument &b, const QByteArray &mode)
{
    std::vector<std::pair<QByteArrayView, QByteArrayView>> entries;
    a.forEachEntry(mode, [&entries](QByteArrayView name, QByteArrayView value) { entries.emplace_back(name, value); });
    size_t seen = 0;
    bool same = true;
    b.forEachEntry(mode, [&](QByteArrayView name, QByteArrayView value) {
        same = same && seen < entries.size() && entries[seen].first == name && entries[seen].second == value;
        ++seen;
    });
    return same && seen == entries.size();
}

} // namespace

bool sameLevelList(const TIniDocument &a, const TIniDocument &b, const QByteArray &mode)
{
    // Another program's change most often leaves the shown game mode as it
    // was: told at once, without a look-up a row (a reload of a file of
    // 100,000 lines spent 40% of its time in those look-ups).
    if (sameEntries(a, b, mode))
        return true;
    // The entries loadLevelList looks up: "001" up to the number of entries.
    QByteArrayList namesA;
    QByteArrayList namesB;
    a.entryNames(mode, namesA);
    b.entryNames(mode, namesB);
    if (namesA.size() != namesB.size())
        return false;
    for (int i = 1; i <= namesA.size(); ++i) {
        const QByteArray key = levelKey(i);
        if (a.valueOf(mode, key, "not_found") != b.valueOf(mode, key, "not_found"))
            return false;
    }
    return true;
}

} // namespace vantorel
