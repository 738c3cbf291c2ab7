#include "levels/levelfiles.h"
#include "storage/fileerror.h"
#include "storage/filereplace.h"
#include "storage/inidocument.h"
#include "levels/levellist.h"
#include "testfiles.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

using namespace vantorel;

namespace {

const QByteArray OldContent = "[A]\r\n001=old.qlv\r\n";
const QByteArray NewContent = "[A]\r\n001=x.qlv\r\n";
#ifdef Q_OS_WIN
// Owners, modes, links of the POSIX kind, FIFOs and devices do not exist
// here: the cases made of them skip.
const char PosixOnly[] = "made of symbolic links, FIFOs, devices or file owners, as POSIX systems have them";
#define POSIX_ONLY(...) Prepare()

// Every entry of a folder as a line: "name: file <bytes>", "name: dir",
// ...; a subfolder's entries follow it as "sub/name: ...". Names in the
// ANSI code page, as the file layer has them.
QByteArrayList snapshot(const QByteArray &dir)
{
    const QDir folder(QString::fromLocal8Bit(dir));
    QByteArrayList names;
    for (const QString &name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        names << name.toLocal8Bit();
    std::sort(names.begin(), names.end());
    QByteArrayList lines;
    for (const QByteArray &name : std::as_const(names)) {
        const QByteArray path = dir + '/' + name;
        const QFileInfo info(QString::fromLocal8Bit(path));
        if (info.isDir()) {
            lines << name + ": dir";
            for (const QByteArray &line : snapshot(path))
                lines << name + '/' + line;
        } else if (info.isFile()) {
            lines << name + ": file " + testfiles::read(info.filePath());
        } else {
            lines << name + ": other";
        }
    }
    return lines;
}

void writeRaw(const QByteArray &path, const QByteArray &bytes)
{
    testfiles::write(QString::fromLocal8Bit(path), bytes);
}

bool hardLink(const QByteArray &existing, const QByteArray &at)
{
    return ::CreateHardLinkW(reinterpret_cast<const wchar_t *>(QString::fromLocal8Bit(at).utf16()),
                             reinterpret_cast<const wchar_t *>(QString::fromLocal8Bit(existing).utf16()), nullptr);
}

// The process id of a process that has ended.
DWORD deadProcess()
{
    QProcess child;
    child.start(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), QStringLiteral("exit")});
    if (!child.waitForStarted())
        qFatal("cannot start cmd.exe");
    const DWORD pid = DWORD(child.processId());
    child.waitForFinished();
    return pid;
}
#else
#define POSIX_ONLY(...) Prepare(__VA_ARGS__)

constexpr uid_t Stranger = 4242;
constexpr gid_t StrangersGroup = 4343;
// The ordinary user a test drops to: "nobody" and "nogroup".
constexpr uid_t Ordinary = 65534;
constexpr gid_t OrdinaryGroup = 65534;

// Every entry of a folder as a line: "name: file <bytes>", "name: link ->
// target", "name: fifo", "name: dir", ...; a subfolder's entries follow it
// as "sub/name: ...".
QByteArrayList snapshot(const QByteArray &dir)
{
    // The system's listing: Qt's cannot name files whose names are no UTF-8.
    QByteArrayList names;
    if (DIR *stream = ::opendir(dir.constData())) {
        while (const dirent *entry = ::readdir(stream)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(stream);
    }
    std::sort(names.begin(), names.end());
    QByteArrayList lines;
    for (const QByteArray &name : std::as_const(names)) {
        const QByteArray path = dir + '/' + name;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) {
            lines << name + ": gone";
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t size = ::readlink(path.constData(), target, sizeof target);
            lines << name + ": link -> " + QByteArray(target, qsizetype(std::max<ssize_t>(size, 0)));
        } else if (S_ISREG(st.st_mode)) {
            QFile file;
            const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
            file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle);
            lines << name + ": file " + file.readAll();
        } else if (S_ISFIFO(st.st_mode)) {
            lines << name + ": fifo";
        } else if (S_ISDIR(st.st_mode)) {
            lines << name + ": dir";
            for (const QByteArray &line : snapshot(path))
                lines << name + '/' + line;
        } else {
            lines << name + ": other";
        }
    }
    return lines;
}

void writeRaw(const QByteArray &path, const QByteArray &bytes)
{
    FILE *file = std::fopen(path.constData(), "wb");
    // A set-up that fails ends the whole run, since a test on a half-planted folder would say
    // nothing about saving.
    if (!file || std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file) != size_t(bytes.size()))
        qFatal("cannot write %s", path.constData());
    std::fclose(file);
}

bool hardLink(const QByteArray &existing, const QByteArray &at)
{
    return ::link(existing.constData(), at.constData()) == 0;
}

// The process id of a process that has ended.
pid_t deadProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

#endif

// Opens, changes and flushes "LevelList.ini" at `path`; the error's message,
// or "" when the save went through.
QByteArray saveThrough(const QByteArray &path)
{
    try {
        auto doc = TIniDocument::open(path);
        doc->setValue("A", "001", "x.qlv");
        doc->flush();
    } catch (const TFileError &e) {
        return e.what();
    }
    return {};
}

#ifndef Q_OS_WIN
// saveThrough(path) in a child process that runs as `Ordinary`, for whom
// permissions hold, unlike for root. Needs root.
QByteArray saveThroughAsOrdinaryUser(const QByteArray &path)
{
    int fds[2];
    if (::pipe(fds) != 0)
        qFatal("cannot make a pipe");
    const pid_t child = ::fork();
    if (child < 0)
        qFatal("cannot fork");
    if (child == 0) {
        ::close(fds[0]);
        QByteArray message = "<cannot become the ordinary user>";
        if (::setgroups(0, nullptr) == 0 && ::setgid(OrdinaryGroup) == 0 && ::setuid(Ordinary) == 0)
            message = saveThrough(path);
        for (qsizetype at = 0; at < message.size();) {
            const ssize_t put = ::write(fds[1], message.constData() + at, size_t(message.size() - at));
            if (put <= 0)
                ::_exit(1);
            at += put;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray message;
    char chunk[512];
    ssize_t got;
    while ((got = ::read(fds[0], chunk, sizeof chunk)) > 0)
        message.append(chunk, got);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<the saving child failed>";
    return message;
}

// Gives `path` (a link itself, not its target) to `uid`, with `mode`
// unless it is a link.
void own(const QByteArray &path, uid_t uid, gid_t gid, mode_t mode = 0)
{
    if (::lchown(path.constData(), uid, gid) != 0 || (mode && ::chmod(path.constData(), mode) != 0))
        qFatal("cannot give %s away", path.constData());
}

// An access ACL in the kernel's binary form: the owner, the named users of
// `users`, the group and the mask with `groupClass`, others with `other`.
QByteArray accessAcl(quint16 owner, const std::map<uid_t, quint16> &users, quint16 groupClass,
                     quint16 other)
{
    struct Entry
    {
        quint16 tag, perm;
        quint32 id;
    };
    std::vector<Entry> entries{{0x01, owner, quint32(-1)}};
    for (const auto &[uid, perm] : users)
        entries.push_back({0x02, perm, quint32(uid)});
    entries.push_back({0x04, groupClass, quint32(-1)});
    entries.push_back({0x10, groupClass, quint32(-1)});
    entries.push_back({0x20, other, quint32(-1)});
    const quint32 version = 2;
    QByteArray acl(reinterpret_cast<const char *>(&version), sizeof version);
    acl.append(reinterpret_cast<const char *>(entries.data()), qsizetype(entries.size() * sizeof(Entry)));
    return acl;
}

void setAcl(const QByteArray &path, const QByteArray &acl)
{
    if (::setxattr(path.constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) != 0)
        qFatal("cannot set the ACL of %s", path.constData());
}
#endif

// The folder of a test: a game folder, and a folder "outside" it.
struct TFolders
{
    // Both folders lie inside this one and are deleted with it. It is built before the
    // constructor's body runs, which needs its path.
    QTemporaryDir root;
    QByteArray game() const { return testfiles::native(root.path()) + "/game"; }
    QByteArray outside() const { return testfiles::native(root.path()) + "/outside"; }
    QByteArray levelList() const { return game() + "/LevelList.ini"; }
    TFolders()
    {
        QDir().mkpath(QFile::decodeName(game()));
        QDir().mkpath(QFile::decodeName(outside()));
    }
};

using Prepare = std::function<void(const TFolders &)>;

} // namespace

// A row carries its set-up as a function because QTest builds the table before the test runs, when
// the row's folders do not exist yet.
Q_DECLARE_METATYPE(Prepare)

class TestFileSafety : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
#ifndef Q_OS_WIN
        fs::testing::setUnnamedTemporaryFiles(true);
#endif
    }
    void readingNeverBlocksOnAFifo();
    void saveTarget_data();
    void saveTarget();
    void saveCarriesOwnerModeAndAttributes();
    void saveAsOrdinaryUser_data();
    void saveAsOrdinaryUser();
    void leftoversOfKilledSaves_data();
    void leftoversOfKilledSaves();
    void failedSaveLeavesNoTemporaryFile_data();
    void failedSaveLeavesNoTemporaryFile();
    void folderWhosePathIsNotUtf8();
    void utf16FileIsRefused_data();
    void utf16FileIsRefused();
};

// A FIFO swapped in under the file's name, between any test of the path and
// its opening, must neither hang the reader nor count as the file.
void TestFileSafety::readingNeverBlocksOnAFifo()
{
#ifdef Q_OS_WIN
    QSKIP("FIFOs and the exchange of two names (renameat2) are POSIX; reads that never wait for a held file are "
          "tst_windowsfiles's");
#else
    TFolders folders;
    const QByteArray file = folders.levelList();
    const QByteArray other = folders.game() + "/swap";
    writeRaw(file, OldContent);
    QCOMPARE(::mkfifo(other.constData(), 0600), 0);

    std::atomic<bool> stop{false};
    std::atomic<int> opens{0};
    std::atomic<bool> hung{false};
    QThread *swapper = QThread::create([&] {
        while (!stop)
            ::renameat2(AT_FDCWD, file.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE);
    });
    // A reader stuck in open() is let go by a writer opening the FIFO, so
    // that a hang shows as a failure instead of a test that never ends.
    QThread *watchdog = QThread::create([&] {
        int seen = -1;
        while (!stop) {
            QThread::msleep(1000);
            if (opens == seen) {
                hung = true;
                for (const QByteArray &name : {file, other}) {
                    const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0)
                        ::close(fd);
                }
            }
            seen = opens;
        }
    });
    swapper->start();
    watchdog->start();

    QDeadlineTimer deadline(2000);
    QByteArrayList unexpected;
    while (!deadline.hasExpired() && !hung) {
        try {
            const QByteArray read = TIniDocument::open(file)->toBytes();
            if (read != OldContent && !read.isEmpty())
                unexpected << read;
        } catch (const TFileError &e) {
            unexpected << e.what();
        }
        ++opens;
    }
    stop = true;
    swapper->wait();
    watchdog->wait();
    delete swapper;
    delete watchdog;

    QVERIFY2(!hung, "reading blocked on a FIFO");
    QVERIFY(opens > 100);
    QCOMPARE(unexpected, QByteArrayList());
#endif
}

// What a save does to the file, the links on the way to it and everything
// else in both folders: a link is followed only when it belongs to us or
// leads into the game folder, and only to a regular file; nothing else is
// written.
void TestFileSafety::saveTarget_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<bool>("asStranger"); // needs root to plant another user's files
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QByteArrayList>("game");
    QTest::addColumn<QByteArrayList>("outside");

#ifndef Q_OS_WIN
    const auto link = [](const QByteArray &target, const QByteArray &at) {
        if (::symlink(target.constData(), at.constData()) != 0)
            qFatal("cannot link %s", at.constData());
    };
#endif
    const auto old = [](const TFolders &f) { writeRaw(f.outside() + "/mine.ini", OldContent); };
    const QByteArray oldLine = "mine.ini: file " + OldContent;
    const QByteArray newLine = "mine.ini: file " + NewContent;
#ifdef Q_OS_WIN
    Q_UNUSED(newLine);
#endif

    QTest::newRow("no file yet") << Prepare([](const TFolders &) {}) << false << true
                                 << QByteArrayList{"LevelList.ini: file " + NewContent}
                                 << QByteArrayList{};
    QTest::newRow("regular file")
        << Prepare([](const TFolders &f) { writeRaw(f.levelList(), OldContent); }) << false << true
        << QByteArrayList{"LevelList.ini: file " + NewContent} << QByteArrayList{};
    QTest::newRow("our own link")
        << POSIX_ONLY([=](const TFolders &f) {
               old(f);
               link("../outside/mine.ini", f.levelList());
           })
        << false << true << QByteArrayList{"LevelList.ini: link -> ../outside/mine.ini"}
        << QByteArrayList{newLine};
    QTest::newRow("two links of ours in a row")
        << POSIX_ONLY([=](const TFolders &f) {
               old(f);
               link("mine.ini", f.outside() + "/hop.ini");
               link("../outside/hop.ini", f.levelList());
           })
        << false << true << QByteArrayList{"LevelList.ini: link -> ../outside/hop.ini"}
        << QByteArrayList{"hop.ini: link -> mine.ini", newLine};
    QTest::newRow("another user's link in our folder")
        << POSIX_ONLY([=](const TFolders &f) {
               old(f);
               link("../outside/mine.ini", f.levelList());
               QCOMPARE(::lchown(f.levelList().constData(), Stranger, StrangersGroup), 0);
           })
        << true << false << QByteArrayList{"LevelList.ini: link -> ../outside/mine.ini"}
        << QByteArrayList{oldLine};
    QTest::newRow("the folder owner's link out of the folder")
        << POSIX_ONLY([=](const TFolders &f) {
               old(f);
               link("../outside/mine.ini", f.levelList());
               QCOMPARE(::lchown(f.levelList().constData(), Stranger, StrangersGroup), 0);
               QCOMPARE(::chown(f.game().constData(), Stranger, StrangersGroup), 0);
           })
        << true << false << QByteArrayList{"LevelList.ini: link -> ../outside/mine.ini"}
        << QByteArrayList{oldLine};
    QTest::newRow("dangling link")
        << POSIX_ONLY([=](const TFolders &f) { link("../outside/new.ini", f.levelList()); }) << false
        << false << QByteArrayList{"LevelList.ini: link -> ../outside/new.ini"} << QByteArrayList{};
    QTest::newRow("link to a FIFO")
        << POSIX_ONLY([=](const TFolders &f) {
               QCOMPARE(::mkfifo((f.outside() + "/pipe").constData(), 0600), 0);
               link("../outside/pipe", f.levelList());
           })
        << false << false << QByteArrayList{"LevelList.ini: link -> ../outside/pipe"}
        << QByteArrayList{"pipe: fifo"};
    QTest::newRow("link to a device")
        << POSIX_ONLY([=](const TFolders &f) { link("/dev/null", f.levelList()); }) << false << false
        << QByteArrayList{"LevelList.ini: link -> /dev/null"} << QByteArrayList{};
    QTest::newRow("link loop")
        << POSIX_ONLY([=](const TFolders &f) { link("LevelList.ini", f.levelList()); }) << false
        << false << QByteArrayList{"LevelList.ini: link -> LevelList.ini"} << QByteArrayList{};
    QTest::newRow("FIFO")
        << POSIX_ONLY([](const TFolders &f) { QCOMPARE(::mkfifo(f.levelList().constData(), 0600), 0); })
        << false << false << QByteArrayList{"LevelList.ini: fifo"} << QByteArrayList{};
    // Several names for one file: the save replaces this name only, and
    // never writes into a file under another name.
    QTest::newRow("second hard link")
        << Prepare([=](const TFolders &f) {
               old(f);
               QVERIFY(hardLink(f.outside() + "/mine.ini", f.levelList()));
           })
        << false << true << QByteArrayList{"LevelList.ini: file " + NewContent}
        << QByteArrayList{oldLine};
}

void TestFileSafety::saveTarget()
{
    QFETCH(Prepare, prepare);
    QFETCH(bool, asStranger);
    QFETCH(bool, saved);
    QFETCH(QByteArrayList, game);
    QFETCH(QByteArrayList, outside);
#ifdef Q_OS_WIN
    Q_UNUSED(asStranger);
    if (!prepare)
        QSKIP(PosixOnly);
#else
    if (asStranger && ::geteuid() != 0)
        QSKIP("planting another user's link needs root");
#endif

    TFolders folders;
    prepare(folders);

    QCOMPARE(saveThrough(folders.levelList()),
             saved ? QByteArray() : "Unable to create file \"" + folders.levelList() + '"');
    QCOMPARE(snapshot(folders.game()), game);
    QCOMPARE(snapshot(folders.outside()), outside);
}

// A save as root keeps the file its owner's, with its mode, its ACL and
// its other extended attributes.
void TestFileSafety::saveCarriesOwnerModeAndAttributes()
{
#ifdef Q_OS_WIN
    QSKIP("owners, modes and extended attributes are POSIX; tst_windowsfiles checks the attributes a save keeps");
#else
    if (::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    TFolders folders;
    const QByteArray file = folders.levelList();
    writeRaw(file, OldContent);
    QCOMPARE(::chown(file.constData(), Stranger, StrangersGroup), 0);
    QCOMPARE(::chmod(file.constData(), 02640), 0);

    // An ACL granting one more user read access, in the kernel's binary
    // form: version 2, then (tag, permissions, id) entries.
    struct Entry
    {
        quint16 tag, perm;
        quint32 id;
    };
    const quint32 version = 2;
    const Entry entries[] = {{0x01, 6, quint32(-1)}, {0x02, 4, 4444}, {0x04, 4, quint32(-1)},
                             {0x10, 4, quint32(-1)}, {0x20, 0, quint32(-1)}};
    QByteArray acl(reinterpret_cast<const char *>(&version), sizeof version);
    acl.append(reinterpret_cast<const char *>(entries), sizeof entries);
    const std::map<QByteArray, QByteArray> wanted = {
        {"system.posix_acl_access", acl}, {"user.origin", "made by hand"}, {"trusted.note", "x"}};
    std::map<QByteArray, QByteArray> set;
    for (const auto &[name, value] : wanted) {
        if (::setxattr(file.constData(), name.constData(), value.constData(), size_t(value.size()), 0)
            == 0)
            set[name] = value;
    }
    struct stat before {};
    QCOMPARE(::stat(file.constData(), &before), 0);

    QCOMPARE(saveThrough(file), QByteArray());

    struct stat after {};
    QCOMPARE(::stat(file.constData(), &after), 0);
    QCOMPARE(testfiles::read(QFile::decodeName(file)), NewContent);
    QVERIFY(after.st_ino != before.st_ino); // replaced, not written in place
    QCOMPARE(after.st_uid, Stranger);
    QCOMPARE(after.st_gid, StrangersGroup);
    QCOMPARE(after.st_mode, before.st_mode);
    for (const auto &[name, value] : set) {
        QByteArray got(256, '\0');
        const ssize_t size = ::getxattr(file.constData(), name.constData(), got.data(), size_t(got.size()));
        QVERIFY2(size >= 0, name.constData());
        QCOMPARE(got.left(size), value);
    }
    if (!set.count("system.posix_acl_access"))
        qWarning("the file system of %s takes no ACL; only the mode was checked", file.constData());
#endif
}

// A save by an ordinary user, set up by root: the file must be one the
// user may write, as the kernel decides (mode, owner, ACL); a link is
// followed only when it is the user's or leads into the game folder; and a
// file the user may write in a folder that takes no new file is written in
// place. A refused save writes nothing; once the cause is gone (`unblock`,
// where given), the next save goes through.
void TestFileSafety::saveAsOrdinaryUser_data()
{
#ifdef Q_OS_WIN
    QSKIP("becoming another user (setuid) and POSIX permissions and ACLs; Wine shows no NTFS ACL");
#else
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<bool>("acl"); // the case needs ACLs on the test's file system
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QByteArrayList>("game");
    QTest::addColumn<QByteArrayList>("outside");
    QTest::addColumn<Prepare>("unblock");

    const auto link = [](const QByteArray &target, const QByteArray &at, uid_t uid, gid_t gid) {
        if (::symlink(target.constData(), at.constData()) != 0)
            qFatal("cannot link %s", at.constData());
        own(at, uid, gid);
    };
    // The game folder, its "LevelList.ini" and "outside" (the user's own
    // folder, say their home), with a file of the user's there.
    const auto folders = [](const TFolders &f, uid_t gameOwner, mode_t gameMode) {
        const gid_t group = gameOwner == Ordinary ? OrdinaryGroup
            : gameOwner == Stranger               ? StrangersGroup
                                                  : 0;
        own(f.game(), gameOwner, group, gameMode);
        own(f.outside(), Ordinary, OrdinaryGroup, 0755);
        writeRaw(f.outside() + "/mine.ini", OldContent);
        own(f.outside() + "/mine.ini", Ordinary, OrdinaryGroup, 0644);
    };
    const auto levelList = [](const TFolders &f, uid_t uid, gid_t gid, mode_t mode) {
        writeRaw(f.levelList(), OldContent);
        own(f.levelList(), uid, gid, mode);
    };
    const QByteArray oldFile = "LevelList.ini: file " + OldContent;
    const QByteArray newFile = "LevelList.ini: file " + NewContent;
    const QByteArray oldMine = "mine.ini: file " + OldContent;
    const QByteArray newMine = "mine.ini: file " + NewContent;
    const QByteArray outLink = "LevelList.ini: link -> ../outside/mine.ini";
    const Prepare none;
    const auto chmodTo = [](mode_t mode) {
        return Prepare([=](const TFolders &f) { QCOMPARE(::chmod(f.levelList().constData(), mode), 0); });
    };

    // A file the user may not write, in a folder the user may write.
    QTest::newRow("own file, mode 0444")
        << Prepare([=](const TFolders &f) {
               folders(f, Ordinary, 0755);
               levelList(f, Ordinary, OrdinaryGroup, 0444);
           })
        << false << false << QByteArrayList{oldFile} << QByteArrayList{oldMine} << chmodTo(0644);
    QTest::newRow("another user's file, mode 0644")
        << Prepare([=](const TFolders &f) {
               folders(f, Ordinary, 0755);
               levelList(f, Stranger, StrangersGroup, 0644);
           })
        << false << false << QByteArrayList{oldFile} << QByteArrayList{oldMine} << chmodTo(0666);
    QTest::newRow("mode 0666, but an ACL lets the user only read")
        << Prepare([=](const TFolders &f) {
               folders(f, Ordinary, 0755);
               levelList(f, Stranger, StrangersGroup, 0666);
               setAcl(f.levelList(), accessAcl(6, {{Ordinary, 4}}, 6, 6));
           })
        << true << false << QByteArrayList{oldFile} << QByteArrayList{oldMine}
        << Prepare([](const TFolders &f) {
               QCOMPARE(::removexattr(f.levelList().constData(), "system.posix_acl_access"), 0);
           });
    QTest::newRow("others may only read, but an ACL lets the user write")
        << Prepare([=](const TFolders &f) {
               folders(f, Ordinary, 0755);
               levelList(f, Stranger, StrangersGroup, 0644);
               setAcl(f.levelList(), accessAcl(6, {{Ordinary, 6}}, 6, 4));
           })
        << true << true << QByteArrayList{newFile} << QByteArrayList{oldMine} << none;

    // Links in a folder of another user's, who may plant any link there.
    for (const mode_t mode : {0755, 0777, 01777}) {
        QTest::addRow("the folder owner's link out of the folder, folder %o", unsigned(mode))
            << Prepare([=](const TFolders &f) {
                   folders(f, Stranger, mode);
                   link("../outside/mine.ini", f.levelList(), Stranger, StrangersGroup);
               })
            << false << false << QByteArrayList{outLink} << QByteArrayList{oldMine} << none;
    }
    QTest::newRow("the folder owner's link to a file in the folder")
        << Prepare([=](const TFolders &f) {
               folders(f, Stranger, 01777);
               writeRaw(f.game() + "/levels.ini", OldContent);
               own(f.game() + "/levels.ini", Ordinary, OrdinaryGroup, 0644);
               link("levels.ini", f.levelList(), Stranger, StrangersGroup);
           })
        << false << true
        << QByteArrayList{"LevelList.ini: link -> levels.ini", "levels.ini: file " + NewContent}
        << QByteArrayList{oldMine} << none;
    QTest::newRow("the folder owner's link into a subfolder")
        << Prepare([=](const TFolders &f) {
               folders(f, Stranger, 0777);
               QCOMPARE(::mkdir((f.game() + "/sub").constData(), 0777), 0);
               own(f.game() + "/sub", Stranger, StrangersGroup, 0777);
               writeRaw(f.game() + "/sub/levels.ini", OldContent);
               own(f.game() + "/sub/levels.ini", Ordinary, OrdinaryGroup, 0644);
               link("sub/levels.ini", f.levelList(), Stranger, StrangersGroup);
           })
        << false << true
        << QByteArrayList{"LevelList.ini: link -> sub/levels.ini", "sub: dir",
                          "sub/levels.ini: file " + NewContent}
        << QByteArrayList{oldMine} << none;
    QTest::newRow("the folder owner's link through a linked folder out of the folder")
        << Prepare([=](const TFolders &f) {
               folders(f, Stranger, 0777);
               link("../outside", f.game() + "/sub", Stranger, StrangersGroup);
               link("sub/mine.ini", f.levelList(), Stranger, StrangersGroup);
           })
        << false << false
        << QByteArrayList{"LevelList.ini: link -> sub/mine.ini", "sub: link -> ../outside"}
        << QByteArrayList{oldMine} << none;
    QTest::newRow("own link to the folder owner's link out of the folder")
        << Prepare([=](const TFolders &f) {
               folders(f, Stranger, 0777);
               link("../outside/mine.ini", f.game() + "/hop.ini", Stranger, StrangersGroup);
               link("hop.ini", f.levelList(), Ordinary, OrdinaryGroup);
           })
        << false << false
        << QByteArrayList{"LevelList.ini: link -> hop.ini", "hop.ini: link -> ../outside/mine.ini"}
        << QByteArrayList{oldMine} << none;
    QTest::newRow("own link in another user's folder")
        << Prepare([=](const TFolders &f) {
               folders(f, Stranger, 0777);
               link("../outside/mine.ini", f.levelList(), Ordinary, OrdinaryGroup);
           })
        << false << true << QByteArrayList{outLink} << QByteArrayList{newMine} << none;

    // A folder that takes no new file from the user (root's, 0755). The old
    // bytes are the longer: a file written in place must be cut to length.
    QTest::newRow("writable file in a folder the user may not write")
        << Prepare([=](const TFolders &f) {
               folders(f, 0, 0755);
               levelList(f, 0, 0, 0666);
           })
        << false << true << QByteArrayList{newFile} << QByteArrayList{oldMine} << none;
    QTest::newRow("own link to a writable file in a folder the user may not write")
        << Prepare([=](const TFolders &f) {
               folders(f, Ordinary, 0755);
               own(f.outside(), 0, 0, 0755);
               link("../outside/mine.ini", f.levelList(), Ordinary, OrdinaryGroup);
           })
        << false << true << QByteArrayList{outLink} << QByteArrayList{newMine} << none;
    QTest::newRow("read-only file in a folder the user may not write")
        << Prepare([=](const TFolders &f) {
               folders(f, 0, 0755);
               levelList(f, 0, 0, 0644);
           })
        << false << false << QByteArrayList{oldFile} << QByteArrayList{oldMine} << none;
    QTest::newRow("no file in a folder the user may not write")
        << Prepare([=](const TFolders &f) { folders(f, 0, 0755); }) << false << false
        << QByteArrayList{} << QByteArrayList{oldMine} << none;
    // Written in place, the user's file under another name would change too.
    QTest::newRow("second name of the user's file in a folder the user may not write")
        << Prepare([=](const TFolders &f) {
               folders(f, 0, 0755);
               QCOMPARE(::link((f.outside() + "/mine.ini").constData(), f.levelList().constData()), 0);
           })
        << false << false << QByteArrayList{oldFile} << QByteArrayList{oldMine} << none;
#endif
}

void TestFileSafety::saveAsOrdinaryUser()
{
#ifndef Q_OS_WIN
    QFETCH(Prepare, prepare);
    QFETCH(bool, acl);
    QFETCH(bool, saved);
    QFETCH(QByteArrayList, game);
    QFETCH(QByteArrayList, outside);
    QFETCH(Prepare, unblock);
    if (::geteuid() != 0)
        QSKIP("setting up another user's files and becoming that user needs root");

    TFolders folders;
    const QByteArray root = testfiles::native(folders.root.path());
    QCOMPARE(::chmod(root.constData(), 0755), 0);
    if (acl) {
        const QByteArray probe = root + "/probe";
        writeRaw(probe, {});
        const QByteArray some = accessAcl(6, {{Ordinary, 6}}, 4, 4);
        if (::setxattr(probe.constData(), "system.posix_acl_access", some.constData(),
                       size_t(some.size()), 0) != 0)
            QSKIP("the file system of the temporary folder takes no ACL");
        ::unlink(probe.constData());
    }
    prepare(folders);

    QCOMPARE(saveThroughAsOrdinaryUser(folders.levelList()),
             saved ? QByteArray() : "Unable to create file \"" + folders.levelList() + '"');
    QCOMPARE(snapshot(folders.game()), game);
    QCOMPARE(snapshot(folders.outside()), outside);

    if (unblock) {
        unblock(folders);
        QCOMPARE(saveThroughAsOrdinaryUser(folders.levelList()), QByteArray());
        QCOMPARE(snapshot(folders.game()), QByteArrayList{"LevelList.ini: file " + NewContent});
    }
#endif
}

// A save killed halfway leaves its named temporary file behind. A save
// that has to use named temporary files removes those of its file; one
// with unnamed ones lists nothing (a leftover can then only come from the
// moment between naming the file and the rename); a listing of the folder
// removes those of any file of ours. Nothing that is not ours goes.
void TestFileSafety::leftoversOfKilledSaves_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<bool>("listed");     // the folder is listed after the save
    QTest::addColumn<bool>("mineRemoved"); // the leftover of LevelList.ini
    QTest::addColumn<bool>("otherRemoved"); // the leftover of another file
    QTest::newRow("named temporary files") << false << false << true << false;
#ifndef Q_OS_WIN // Windows saves have named temporary files only
    QTest::newRow("unnamed temporary files") << true << false << false << false;
    QTest::newRow("unnamed temporary files, then a listing") << true << true << true << true;
#endif
    QTest::newRow("named temporary files, then a listing") << false << true << true << true;
}

void TestFileSafety::leftoversOfKilledSaves()
{
    QFETCH(bool, unnamed);
    QFETCH(bool, listed);
    QFETCH(bool, mineRemoved);
    QFETCH(bool, otherRemoved);
#ifdef Q_OS_WIN
    TFolders folders;
    // Named "<file>.vantorel-<pid>-<number>", without a user: the file's
    // owner tells whose it is (tst_windowsfiles), and a process id given
    // again to a later process does not keep a file written before it.
    Q_UNUSED(unnamed);
    const QByteArray self = QByteArray::number(quint32(::GetCurrentProcessId()));
    const QByteArray dead = QByteArray::number(quint32(deadProcess()));
    const QByteArray mine = "LevelList.ini.vantorel-" + dead + "-1";
    const QByteArray reused = "LevelList.ini.vantorel-" + self + "-5"; // written before this process started
    const QByteArray other = "Other.ini.vantorel-" + dead + "-4";
    const QByteArray held = "LevelList.ini.vantorel-" + dead + "-6";
    const QByteArrayList kept = {
        "LevelList.ini.vantorel-" + self + "-2",   // a process that runs
        "LevelList.ini.vantorel-" + dead + "-k3",  // not a name of ours
        held,                                      // still open, without sharing
    };
    writeRaw(folders.levelList(), OldContent);
    for (const QByteArray &name : kept + QByteArrayList{mine, reused, other})
        writeRaw(folders.game() + '/' + name, "partial");
    {
        QFile file(QString::fromLocal8Bit(folders.game() + '/' + reused));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    const HANDLE holder = ::CreateFileW(QString::fromLocal8Bit(folders.game() + '/' + held).toStdWString().c_str(),
                                        GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(holder != INVALID_HANDLE_VALUE);
    auto release = qScopeGuard([&] { ::CloseHandle(holder); });

    QCOMPARE(saveThrough(folders.levelList()), QByteArray());
    if (listed) {
        QByteArrayList names = fs::listFiles(folders.game(), [](const QByteArray &) { return true; });
        std::sort(names.begin(), names.end());
        QByteArrayList listedNames = QByteArrayList{"LevelList.ini"} + kept;
        std::sort(listedNames.begin(), listedNames.end());
        QCOMPARE(names, listedNames);
    }
    release.dismiss();
    ::CloseHandle(holder);

    QByteArrayList left = kept;
    if (!mineRemoved)
        left << mine << reused;
    if (!otherRemoved)
        left << other;
    std::sort(left.begin(), left.end()); // as the snapshot lists them
    QByteArrayList expected{"LevelList.ini: file " + NewContent};
    for (const QByteArray &name : std::as_const(left))
        expected << name + ": file partial";
    QCOMPARE(snapshot(folders.game()), expected);
#else
    fs::testing::setUnnamedTemporaryFiles(unnamed);
    TFolders folders;
    const QByteArray uid = QByteArray::number(::geteuid());
    const QByteArray dead = QByteArray::number(deadProcess());
    const QByteArray mine = "LevelList.ini.vantorel-" + uid + '-' + dead + "-k1";
    const QByteArray other = "Other.ini.vantorel-" + uid + '-' + dead + "-k4";
    const QByteArrayList kept = {
        "LevelList.ini.vantorel-" + uid + "-1-k2",                          // a process that runs
        "LevelList.ini.vantorel-" + QByteArray::number(::geteuid() + 1) + '-' + dead + "-k3", // not our user's
    };
    writeRaw(folders.levelList(), OldContent);
    for (const QByteArray &name : kept + QByteArrayList{mine, other})
        writeRaw(folders.game() + '/' + name, "partial");

    QCOMPARE(saveThrough(folders.levelList()), QByteArray());
    if (listed) {
        QByteArrayList names = fs::listFiles(folders.game(), [](const QByteArray &) { return true; });
        std::sort(names.begin(), names.end());
        QByteArrayList listedNames = QByteArrayList{"LevelList.ini"} + kept;
        std::sort(listedNames.begin(), listedNames.end());
        QCOMPARE(names, listedNames);
    }

    QByteArrayList left = kept;
    if (!mineRemoved)
        left << mine;
    if (!otherRemoved)
        left << other;
    std::sort(left.begin(), left.end()); // as the snapshot lists them
    QByteArrayList expected{"LevelList.ini: file " + NewContent};
    for (const QByteArray &name : std::as_const(left))
        expected << name + ": file partial";
    QCOMPARE(snapshot(folders.game()), expected);
#endif
}

void TestFileSafety::failedSaveLeavesNoTemporaryFile_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::newRow("unnamed temporary files") << true;
    QTest::newRow("named temporary files") << false;
}

void TestFileSafety::failedSaveLeavesNoTemporaryFile()
{
    QFETCH(bool, unnamed);
#ifndef Q_OS_WIN
    fs::testing::setUnnamedTemporaryFiles(unnamed);
#else
    Q_UNUSED(unnamed); // Windows saves have named temporary files only
#endif
    TFolders folders;
    writeRaw(folders.levelList(), OldContent);
    auto doc = TIniDocument::open(folders.levelList());
    for (int i = 1; i <= 2000; ++i)
        doc->setValue("A", levelKey(i), "some_level_file.qlv");

    QByteArray message;
    try {
        const testfiles::TFileSizeLimit fullDisk(4096);
        doc->flush();
    } catch (const TFileError &e) {
        message = e.what();
    }
    QCOMPARE(message, QByteArray("Stream write error"));
    QCOMPARE(snapshot(folders.game()), QByteArrayList{"LevelList.ini: file " + OldContent});

    // And a save that goes through leaves only the file.
    doc->flush();
    QCOMPARE(snapshot(folders.game()), QByteArrayList{"LevelList.ini: file " + doc->toBytes()});
}

// Paths are bytes: a game folder named in Latin-1 reads and saves.
void TestFileSafety::folderWhosePathIsNotUtf8()
{
    TFolders folders;
    const QByteArray dir = folders.outside() + "/g\xe9";
#ifndef Q_OS_WIN
    QCOMPARE(::mkdir(dir.constData(), 0755), 0);
#else
    QVERIFY(QDir().mkdir(QString::fromLocal8Bit(dir))); // in the ANSI code page
#endif
    writeRaw(dir + "/a.qlv", testfiles::levelFile("Alpha"));
    writeRaw(dir + "/b.qlv", testfiles::levelFile("Beta"));
    writeRaw(dir + "/LevelList.ini", "[CTF]\r\n001=a.qlv\r\n");

    const TLevelFiles files = scanLevelFiles(dir);
    QCOMPARE(files.names.size(), 2);
    auto doc = TIniDocument::open(levelListPath(dir));
    QByteArrayList rows;
    loadLevelList(*doc, dir, "CTF", rows);
    QCOMPARE(rows, QByteArrayList{"a.qlv <Alpha>"});
    rows << makeLevelEntry(dir, "b.qlv <Beta>", false);
    saveLevelList(*doc, "CTF", rows);
    createGameMode(*doc, "Race");

    const QByteArrayList after = snapshot(dir);
#ifndef Q_OS_WIN
    std::filesystem::remove_all(dir.constData()); // QTemporaryDir cannot name it
#endif
    QCOMPARE(after, (QByteArrayList{
                        "LevelList.ini: file [CTF]\r\n001=a.qlv\r\n002=b.qlv\r\n\r\n[Race]\r\n",
                        "a.qlv: file " + testfiles::levelFile("Alpha"),
                        "b.qlv: file " + testfiles::levelFile("Beta")}));
}

// A file saved as UTF-16 is not read as 8-bit text, and so never written
// over with a mangled copy of it.
void TestFileSafety::utf16FileIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The length is given because the literal contains null bytes, at the first of which
    // QByteArray would otherwise stop. Two bytes of mark and five characters of two bytes make 12.
    QTest::newRow("little endian") << QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0", 12);
    QTest::newRow("big endian") << QByteArray("\xFE\xFF\0[\0A\0]\0\r\0\n", 12);
    QTest::newRow("byte-order mark only") << QByteArray("\xFF\xFE");
}

void TestFileSafety::utf16FileIsRefused()
{
    QFETCH(QByteArray, bytes);
    TFolders folders;
    writeRaw(folders.levelList(), bytes);
    QByteArray message;
    try {
        TIniDocument::open(folders.levelList());
    } catch (const TFileError &e) {
        message = e.what();
    }
    QCOMPARE(message, "Unable to read file \"" + folders.levelList() + "\": it is UTF-16 text");
    QCOMPARE(snapshot(folders.game()), QByteArrayList{"LevelList.ini: file " + bytes});
}

QTEST_GUILESS_MAIN(TestFileSafety)
#include "tst_filesafety.moc"
