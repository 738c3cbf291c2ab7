#include "levels/levelfiles.h"

#include "storage/asciitext.h"
#include "storage/fileerror.h"
#include "storage/filesystem.h"

namespace vantorel {

namespace {

// One read answers both questions: the title bytes, and whether the file is
// longer than 300 bytes (it is when the read reaches byte 300).
constexpr qint64 HeaderReadLength = LevelTitleMinFileSize - LevelTitleOffset;

} // namespace

namespace {

QByteArray titleOfHeader(const QByteArray &header)
{
    if (header.size() < HeaderReadLength)
        return {};
    qsizetype length = LevelTitleLength;
    while (length > 0 && header.at(length - 1) == '\0')
        --length;
    // A copy of the title's bytes alone: the browser holds a title for each
    // of thousands of files, and a truncated read buffer would keep its
    // capacity behind each one.
    return QByteArray(header.constData(), length);
}

} // namespace

QByteArray readLevelTitle(const QByteArray &path)
{
    return titleOfHeader(fs::readAt(path, LevelTitleOffset, HeaderReadLength));
}

bool readLevelTitle(const fs::TFolder &folder, const QByteArray &name, QByteArray *title)
{
    QByteArray header;
    if (!folder.readAt(name, LevelTitleOffset, HeaderReadLength, &header))
        return false;
    *title = titleOfHeader(header);
    return true;
}

bool isLevelFileName(const QByteArray &name)
{
    return name.size() >= 4 && sameIgnoringAsciiCase(QByteArrayView(name).last(4), ".qlv");
}

bool isStorableFileName(QByteArrayView name)
{
    if (name.isEmpty() || isBlank(name.front()) || isBlank(name.back()))
        return false;
    for (const char c : name) {
        if (c == '\r' || c == '\n' || c == '<' || c == '>')
            return false;
    }
    return true;
}

namespace {

QByteArray scannedDirectory(const QByteArray &dir)
{
    return dir.isEmpty() ? fs::currentDirectory() : dir;
}

QByteArrayList levelFileNames(const QByteArray &dir)
{
    if (!fs::directoryExists(dir))
        return {};
    return fs::listFiles(dir, [](const QByteArray &name) {
        return isLevelFileName(name) && isStorableFileName(name);
    });
}

} // namespace

TLevelFiles scanLevelFiles(const QByteArray &dir)
{
    const QByteArray base = scannedDirectory(dir);
    const fs::TFolder folder(base);
    TLevelFiles files;
    QByteArray title;
    for (const QByteArray &name : levelFileNames(base)) {
        // A file listed a moment ago and gone now cannot be read.
        if (!readLevelTitle(folder, name, &title))
            throw TFileError::openError(folder.pathOf(name));
        files.names.append(name);
        files.titles.append(title);
    }
    files.names.squeeze();
    files.titles.squeeze();
    return files;
}

} // namespace vantorel
