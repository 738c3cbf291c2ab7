/*
 * Turns the numbered level entries of a game mode's ini section into "name <title>" rows and back.
 * Loading reads each title from the level file itself; saving strips it again, so the ini stores
 * bare file names only. New modes are checked by name, then added as an empty section.
 */
#include "storage/levellist.h"

#include "levelfiles/levelfiles.h"
#include "storage/filesystem.h"
#include "storage/inidocument.h"

namespace vantorel {

// Pads to at least three digits and never cuts: 7 gives "007", 1000 gives "1000".
QByteArray LevelKey(int number)
{
    return QByteArray::number(number).rightJustified(3, '0');
}

QByteArray LevelListPath(const QByteArray &dir)
{
    return fs::excludeTrailingSeparator(dir) + fs::Separator + "LevelList.ini";
}

QByteArray ExtractLevelFileName(const QByteArray &entry, bool titleFirst)
{
    if (entry.isEmpty())
        return {};
    if (!titleFirst) {
        // "name <title>": the name ends two characters before the first '<'.
        const qsizetype lt = entry.indexOf('<');
        // In "a.lev <T>" the '<' is at 6, so left(5) gives "a.lev"; an entry without '<' is
        // returned whole.
        return lt >= 1 ? entry.left(lt - 1) : entry;
    }
    // "title <name>": the name follows the last '<'; '>' are dropped.
    const qsizetype lt = entry.lastIndexOf('<');
    // Without a '<', lt is -1 and mid(0) takes the whole entry.
    QByteArray name = entry.mid(lt + 1);
    name.replace(">", "");
    return name;
}

void LoadLevelList(const TIniDocument &doc, const QByteArray &dir, const QByteArray &mode,
                   QByteArrayList &rows)
{
    QByteArrayList names;
    doc.EntryNames(mode, names);
    const QByteArray prefix = fs::includeTrailingSeparator(dir);
    // The names only give the count; values are looked up by generated key, so rows come in
    // numeric order.
    for (int i = 1; i <= names.size(); ++i) {
        const QByteArray name = doc.ValueOf(mode, LevelKey(i), "not_found");
        // A value that is no bare file name would reach outside the game
        // directory: treat it as a level that is not there.
        if (!fs::isPlainFileName(name))
            continue;
        const QByteArray path = prefix + name;
        if (fs::fileExists(path))
            rows.append(name + " <" + ReadLevelTitle(path) + '>');
    }
}

void SaveLevelList(TIniDocument &doc, const QByteArray &mode, const QByteArrayList &rows)
{
    // Clearing the section first keeps a shortened list from leaving old higher-numbered keys
    // behind.
    doc.RemoveSection(mode);
    for (int i = 0; i < rows.size(); ++i)
        doc.SetValue(mode, LevelKey(i + 1), ExtractLevelFileName(rows.at(i), false));
    doc.Flush();
}

QByteArray MakeLevelEntry(const QByteArray &dir, const QByteArray &browserEntry, bool titleFirst)
{
    const QByteArray name = ExtractLevelFileName(browserEntry, titleFirst);
    return name + " <" + ReadLevelTitle(fs::includeTrailingSeparator(dir) + name) + '>';
}

TGameModeName CheckGameModeName(const QByteArrayList &existing, const QByteArray &name)
{
    if (name.isEmpty())
        return TGameModeName::Empty;
    if (name.startsWith(';'))
        return TGameModeName::CommentLike;
    // CreateGameMode writes the name into one header line, which a line break would split.
    if (name.contains('\r') || name.contains('\n'))
        return TGameModeName::LineBreak;
    for (const QByteArray &mode : existing) {
        if (mode.compare(name, Qt::CaseInsensitive) == 0) // folds ASCII letters only
            return TGameModeName::Exists;
    }
    return TGameModeName::Valid;
}

void CreateGameMode(TIniDocument &doc, const QByteArray &name)
{
    QByteArrayList lines;
    doc.GetLines(lines);
    lines.append('[' + name + ']');
    doc.SetLines(lines);
    doc.Flush();
}

} // namespace vantorel
