#include "levels/levelclipboard.h"

#include "levels/bytetext.h"
#include "levels/levelfiles.h"
#include "levels/levellist.h"
#include "storage/asciitext.h"
#include "storage/filesystem.h"

#include <algorithm>

namespace vantorel {

QByteArray packLevelNames(const QByteArrayList &names)
{
    QByteArray packed;
    for (const QByteArray &name : names)
        packed.append(name).append('\n');
    return packed;
}

QByteArray packLevelNames(const TPackedBytes &entries, const QList<int> &rows)
{
    qsizetype length = 0;
    for (const int row : rows)
        length += entries.at(row).size() + 1;
    // Written in place: an append a name was 40% of a copy of 50,000 rows
    // (perf, bench: CutHalfBlock/rows:100000).
    QByteArray packed(length, Qt::Uninitialized);
    char *out = packed.data();
    for (const int row : rows) {
        const QByteArrayView name = levelEntryFileName(entries.at(row));
        out = std::copy_n(name.data(), name.size(), out);
        *out++ = '\n';
    }
    packed.truncate(out - packed.constData());
    return packed;
}

QByteArrayList unpackLevelNames(const QByteArray &packed)
{
    QByteArrayList names = packed.split('\n');
    // The line feed after the last name leaves an empty piece.
    if (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    return names;
}

QString levelNamesAsText(const QByteArrayList &names)
{
    return packedNamesAsText(packLevelNames(names));
}

QString packedNamesAsText(const QByteArray &packed)
{
    return displayLines(packed);
}

QByteArrayList levelNamesFromText(const QString &text)
{
    QByteArrayList names;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QByteArray name = trimmedBlanks(typedBytes(line.toString())).toByteArray();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

TPastedLevels pastableLevels(const QByteArray &dir, const QByteArrayList &names)
{
    TPastedLevels pasted;
    const fs::TFolder folder(dir);
    QByteArray title;
    for (const QByteArray &name : names) {
        // A name the list cannot write and read back would turn into
        // another name, or split the line, in "LevelList.ini".
        if (!isStorableFileName(name) || name.contains('\0')) {
            ++pasted.unstorable;
            continue;
        }
        // Only the folder's own level files, as the browser lists them: no
        // separator of the system's ("\\" too on Windows) leads elsewhere.
        if (!isLevelFileName(name) || std::any_of(name.begin(), name.end(), fs::isSeparator)
            || !readLevelTitle(folder, name, &title)) {
            ++pasted.missing;
            continue;
        }
        pasted.entries.append(name + " <" + title + '>');
    }
    return pasted;
}

} // namespace vantorel
