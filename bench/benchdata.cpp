/*
 * Makes the benchmarks' input on disk and in memory from plain counters, so every run measures the
 * same names, titles and bytes. The folders and the level list are built on first request and kept
 * for later calls. Names and titles both come from the level's number, so generated rows agree
 * with the titles inside the files.
 */
#include "benchdata.h"

#include "levels/levelfiles.h"
#include "levels/levellist.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace {

QByteArray levelTitle(int i)
{
    return "Level " + QByteArray::number(i).rightJustified(5, '0');
}

QByteArray levelFile(int i)
{
    QByteArray bytes(512, 'x');
    QByteArray title = levelTitle(i);
    // Zero bytes fill the title to the field's full length, so the replace below swaps equal
    // lengths and the file stays at 512 bytes.
    title.append(QByteArray(vantorel::LevelTitleLength - title.size(), '\0'));
    bytes.replace(vantorel::LevelTitleOffset, vantorel::LevelTitleLength, title);
    return bytes;
}

// Level file `number` of a folder: "level_00001.qlv", ...
QByteArray numberedFileName(int number)
{
    return "level_" + QByteArray::number(number).rightJustified(5, '0') + ".qlv";
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

TBenchData::TBenchData()
    : m_dir(QDir::tempPath() + QStringLiteral("/vantorel-bench-XXXXXX"))
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a temporary directory");
}

QByteArray TBenchData::root() const
{
    return QFile::encodeName(m_dir.path());
}

QByteArray TBenchData::gameDir(int files)
{
    const QString dir = m_dir.filePath(QStringLiteral("game-%1").arg(files));
    if (!m_gameDirsMade.contains(files)) {
        QDir().mkpath(dir);
        for (int i = 1; i <= files; ++i)
            writeFile(dir + '/' + QFile::decodeName(numberedFileName(i)), levelFile(i));
        // Noted only once all files are written: after a throw, the next call writes the folder
        // again.
        m_gameDirsMade.insert(files);
    }
    return QFile::encodeName(dir);
}

QByteArray TBenchData::levelListBytes()
{
    if (m_levelListBytes.isEmpty()) {
        QByteArray &out = m_levelListBytes;
        for (int mode = 1; mode <= ModeCount; ++mode) {
            if (mode > 1)
                out += "\r\n";
            out += "[Mode " + QByteArray::number(mode).rightJustified(2, '0') + "]\r\n";
            for (int i = 1; i <= EntriesPerMode; ++i) {
                // Numbering runs on across modes: mode 2 starts at level 2001, and mode 6 at
                // 10001, which wraps to file 1.
                out += vantorel::levelKey(i) + '=' + levelFileName((mode - 1) * EntriesPerMode + i)
                     + "\r\n";
            }
        }
    }
    return m_levelListBytes;
}

QByteArray TBenchData::levelListFile()
{
    const QString path = m_dir.filePath(QStringLiteral("LevelList.ini"));
    // An existing file is returned as it stands, even if a caller has changed it.
    if (!QFile::exists(path))
        writeFile(path, levelListBytes());
    return QFile::encodeName(path);
}

QByteArray TBenchData::levelFileName(int i)
{
    // Level 10000 keeps its number and 10001 becomes 1; a plain remainder would turn 10000 into 0.
    return numberedFileName((i - 1) % LevelFileCount + 1);
}

QByteArray TBenchData::gameFileName(int number)
{
    return numberedFileName(number);
}

QByteArrayList TBenchData::levelRows(int count)
{
    QByteArrayList rows;
    rows.reserve(count);
    for (int i = 1; i <= count; ++i)
        rows.append(levelFileName(i) + " <" + levelTitle((i - 1) % LevelFileCount + 1) + '>');
    return rows;
}
