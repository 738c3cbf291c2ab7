#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QSet>
#include <QTemporaryDir>

// The data the benchmarks work on, made on first use in a temporary
// directory that is removed at exit: a game folder of level files and
// level list files of the sizes measured.
class TBenchData
{
public:
    static constexpr int LevelFileCount = 10000;
    static constexpr int ModeCount = 50;
    static constexpr int EntriesPerMode = 2000;

    TBenchData();

    QByteArray root() const;

    // A folder of `files` level files of 512 bytes with titles, and nothing
    // else; made on first use.
    QByteArray gameDir(int files = LevelFileCount);
    // "LevelList.ini" of ModeCount game modes of EntriesPerMode entries,
    // written exactly as the core writes it, so a rewrite keeps its bytes.
    QByteArray levelListFile();
    QByteArray levelListBytes();

    // The name of level file `i` (1-based, wrapping round the folder).
    static QByteArray levelFileName(int i);
    // The name of file `number` (1-based) of any folder gameDir makes.
    static QByteArray gameFileName(int number);
    // `count` level entries "name <title>" as the level list box holds them.
    static QByteArrayList levelRows(int count);

private:
    QTemporaryDir m_dir;
    QSet<int> m_gameDirsMade;
    QByteArray m_levelListBytes;
};
