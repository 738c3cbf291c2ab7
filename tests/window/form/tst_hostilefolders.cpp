// The real window opened on level folders that a careless or hostile world
// may hand it. Nothing may crash or hang, every failure is one error dialog
// with the platform's message, and "LevelList.ini" is only ever written when
// the user changed a level list.

#include "formdriver.h"
#include "fulldisk.h"
#include "modalanswer.h"
#include "windowdriver.h"
#include "testfiles.h"

#include "window/rows/draglistbox.h"
#include "levels/listrows.h"
#include "window/form/mainwindow.h"
#include "window/rows/rowlistmodel.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <list>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using vantorel::MainWindow;

namespace {

// Builds a folder's content; `dir` is its path.
using Prepare = std::function<void(const QString &dir)>;
// What the user does once the window shows the folder.
using Action = std::function<void(MainWindow &window, const QString &dir)>;

QByteArray native(const QString &dir, const QByteArray &name)
{
    return testfiles::native(dir) + '/' + name;
}

#ifdef Q_OS_WIN
// Files held open without sharing, as the game may hold them: reads fail
// while the test runs. Let go at its end.
std::list<std::unique_ptr<testfiles::TUnreadableFile>> heldFiles;

void unreadable(const QByteArray &path)
{
    heldFiles.push_back(std::make_unique<testfiles::TUnreadableFile>(QString::fromLocal8Bit(path)));
}

// A name in the ANSI code page, as the file layer has it.
void writeRaw(const QByteArray &path, const QByteArray &bytes)
{
    testfiles::write(QString::fromLocal8Bit(path), bytes);
}

void removeRaw(const QByteArray &path)
{
    QFile::remove(QString::fromLocal8Bit(path));
}
#else
// A file whose name may hold any bytes; Qt's file names cannot.
void writeRaw(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        qFatal("cannot write %s", path.constData());
    ::close(fd);
}

void removeRaw(const QByteArray &path)
{
    ::unlink(path.constData());
}

void symlinkTo(const QByteArray &target, const QByteArray &path)
{
    ::unlink(path.constData());
    if (::symlink(target.constData(), path.constData()) != 0)
        qFatal("cannot link %s", path.constData());
}

void fifo(const QByteArray &path)
{
    ::unlink(path.constData());
    if (::mkfifo(path.constData(), 0644) != 0)
        qFatal("cannot make the FIFO %s", path.constData());
}

// Reading /proc/self/mem fails whoever runs the test.
void unreadable(const QByteArray &path)
{
    symlinkTo("/proc/self/mem", path);
}
#endif

// "LevelList.ini" as it stands: its kind, inode and bytes (a regular file
// only), and the names in the folder but the level files, which are the
// tests' own to change. A rewrite with the same bytes still gets a new inode.
struct TFolderState
{
#ifdef Q_OS_WIN
    DWORD type = 0; // its attributes
    quint64 inode = 0; // the file's index in its volume
#else
    mode_t type = 0;
    ino_t inode = 0;
#endif
    QByteArray bytes;
    QStringList names;

    explicit TFolderState(const QString &dir)
    {
#ifdef Q_OS_WIN
        // Asked without access to the content, which a held file grants.
        const QString path = dir + QStringLiteral("/LevelList.ini");
        const HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), 0,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        BY_HANDLE_FILE_INFORMATION info{};
        if (file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &info)) {
            type = info.dwFileAttributes;
            inode = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
            if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                bytes = testfiles::read(path);
        }
        if (file != INVALID_HANDLE_VALUE)
            ::CloseHandle(file);
#else
        struct stat st {};
        if (::lstat(native(dir, "LevelList.ini").constData(), &st) == 0) {
            type = st.st_mode & S_IFMT;
            inode = st.st_ino;
            if (S_ISREG(st.st_mode))
                bytes = testfiles::read(dir + QStringLiteral("/LevelList.ini"));
        }
#endif
        for (const QString &name :
             QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (!name.endsWith(QLatin1String(".qlv")))
                names << name;
        }
    }
    bool operator==(const TFolderState &) const = default;
};

// The window on `dir`, as at a start in that folder, with its settings in a
// folder of their own.
class TOpenWindow
{
public:
    explicit TOpenWindow(const QString &dir)
    {
        window.setSettingsPath(m_settings.filePath(QStringLiteral("vantorel.ini")));
        QDir::setCurrent(dir);
        window.show();
    }
    ~TOpenWindow() { QDir::setCurrent(QDir::tempPath()); }

    MainWindow window;
    const TFormDriver form{window};

private:
    QTemporaryDir m_settings;
};

int browserRow(const MainWindow &window, const QByteArray &name)
{
    const TFormDriver form(window);
    for (int i = 0; i < form.fileBrowser->count(); ++i) {
        if (form.fileBrowser->rows()->bytes(i).startsWith(name + " <"))
            return i;
    }
    qFatal("no browser row for %s", name.constData());
}

void clickRow(vantorel::TDragListBox *list, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->rowRect(row).center());
}

// Visits the last and then the first game mode, as a user does with the keys.
void switchGameModes(MainWindow &window, const QString &)
{
    const TFormDriver form(window);
    QTest::keyClick(form.gameModeBox, Qt::Key_End);
    QTest::keyClick(form.gameModeBox, Qt::Key_Home);
}

// Removes or replaces b.qlv after the browser listed it, then adds it.
Action addAfter(const std::function<void(const QByteArray &path)> &change)
{
    return [change](MainWindow &window, const QString &dir) {
        change(native(dir, "b.qlv"));
        const TFormDriver form(window);
        clickRow(form.fileBrowser, browserRow(window, "b.qlv"));
        QTest::mouseClick(form.addSelectedButton, Qt::LeftButton);
    };
}

// 50 MB: 1000 game modes of 2500 levels each, of which only the first,
// a.qlv, is in the folder.
QByteArray fiftyMegabytes()
{
    QByteArray bytes;
    bytes.reserve(52 * 1024 * 1024);
    for (int mode = 0; mode < 1000; ++mode) {
        bytes += "[Mode" + QByteArray::number(mode).rightJustified(4, '0') + "]\r\n001=a.qlv\r\n";
        for (int level = 2; level <= 2500; ++level)
            bytes += QByteArray::number(level).rightJustified(3, '0') + "=level_"
                + QByteArray::number(level).rightJustified(5, '0') + ".qlv\r\n";
        bytes += "\r\n";
    }
    return bytes;
}

QByteArray manyGameModes()
{
    QByteArray bytes;
    for (int mode = 0; mode < 100000; ++mode)
        bytes += "[Mode" + QByteArray::number(mode).rightJustified(6, '0') + "]\r\n001=a.qlv\r\n";
    return bytes;
}

template <size_t N>
QByteArray withNuls(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

// Cases made of FIFOs and symbolic links, which are POSIX files: on Windows
// the row's part is empty and the row skips.
#ifdef Q_OS_WIN
#define POSIX_ONLY(Type, ...) Type()
#else
#define POSIX_ONLY(Type, ...) Type(__VA_ARGS__)
#endif

const QByteArray TwoModes = "[A]\r\n001=a.qlv\r\n\r\n[B]\r\n001=a.qlv\r\n002=b.qlv\r\n";

void twoLevels(const QString &dir)
{
    testfiles::write(dir + QStringLiteral("/a.qlv"), testfiles::levelFile("Alpha"));
    testfiles::write(dir + QStringLiteral("/b.qlv"), testfiles::levelFile("Beta"));
    testfiles::write(dir + QStringLiteral("/LevelList.ini"), TwoModes);
}

} // namespace

Q_DECLARE_METATYPE(Prepare)
Q_DECLARE_METATYPE(Action)

class TestHostileFolders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hostileFolder_data();
    void hostileFolder();
    void namesThatAreNotUtf8();
    void failedSaveKeepsTheFile();
};

void TestHostileFolders::initTestCase()
{
    QApplication::setApplicationDisplayName(QStringLiteral("Vantorel"));
}

void TestHostileFolders::hostileFolder_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("modes");  // game modes listed; -1: not checked
    QTest::addColumn<int>("levels"); // rows of the file browser
    QTest::addColumn<int>("listed"); // level-list rows once the folder is open
    QTest::addColumn<QString>("error"); // the one error dialog's message; %1 is the folder

    const auto levelList = [](std::function<QByteArray()> make) {
        return Prepare([make](const QString &dir) {
            testfiles::write(dir + QStringLiteral("/a.qlv"), testfiles::levelFile("Alpha"));
            testfiles::write(dir + QStringLiteral("/LevelList.ini"), make());
        });
    };
    const auto bytes = [](const QByteArray &content) { return [content] { return content; }; };

    QTest::newRow("50 MB level list") << levelList(fiftyMegabytes) << Action(switchGameModes) << 1000
                                      << 1 << 1 << QString();
    QTest::newRow("100,000 game modes") << levelList(manyGameModes) << Action(switchGameModes) << 100000
                                        << 1 << 1 << QString();
    const QByteArray tenMegabytes(10 * 1024 * 1024, 'x');
    QTest::newRow("10 MB game mode name")
        << levelList(bytes("[" + tenMegabytes + "]\r\n001=a.qlv\r\n\r\n[B]\r\n001=a.qlv\r\n"))
        << Action(switchGameModes) << 2 << 1 << 1 << QString();
    QTest::newRow("10 MB level name")
        << levelList(bytes("[A]\r\n001=" + tenMegabytes + ".qlv\r\n002=a.qlv\r\n")) << Action(switchGameModes)
        << 1 << 1 << 1 << QString();
    // A name with a NUL byte is no file name, even if the bytes before the
    // NUL name a file.
    QTest::newRow("NUL bytes")
        << levelList(bytes(withNuls("[A\0B]\r\n001=a.qlv\0.qlv\r\n002=a.qlv\r\n\0\r\n[C]\r\n001=\0a.qlv\r\n")))
        << Action(switchGameModes) << 2 << 1 << 1 << QString();
    QTest::newRow("CR-only line ends") << levelList(bytes("[B]\r001=a.qlv\r[A]\r001=a.qlv\r002=a.qlv\r"))
                                       << Action(switchGameModes) << 2 << 1 << 2 << QString();
    QTest::newRow("binary garbage") << Prepare([](const QString &dir) {
        QRandomGenerator random(6);
        QByteArray garbage(1024 * 1024, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(garbage.data()), garbage.size() / 4);
        testfiles::write(dir + QStringLiteral("/LevelList.ini"), garbage);
        testfiles::write(dir + QStringLiteral("/garbage.qlv"), garbage.left(4096));
    }) << Action(switchGameModes) << -1 << 1 << 0 << QString();
    QTest::newRow("sparse level file of 5 GB") << Prepare([](const QString &dir) {
        QFile huge(dir + QStringLiteral("/huge.qlv"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        huge.write(testfiles::levelFile("Huge"));
        QVERIFY(huge.resize(5LL * 1024 * 1024 * 1024));
        testfiles::write(dir + QStringLiteral("/LevelList.ini"), "[A]\r\n001=huge.qlv\r\n");
    }) << Action([](MainWindow &window, const QString &dir) {
        QCOMPARE(TFormDriver(window).levelList->rows()->allBytes().toList(), QByteArrayList{"huge.qlv <Huge>"});
        switchGameModes(window, dir);
    }) << 1 << 1 << 1 << QString();
    QTest::newRow("symbolic-link loop") << POSIX_ONLY(Prepare, [](const QString &dir) {
        twoLevels(dir);
        symlinkTo("x.qlv", native(dir, "x.qlv"));
        testfiles::write(dir + QStringLiteral("/LevelList.ini"), "[A]\r\n001=x.qlv\r\n002=a.qlv\r\n");
    }) << Action(switchGameModes) << 1 << 2 << 1 << QString();
    QTest::newRow("FIFO") << POSIX_ONLY(Prepare, [](const QString &dir) {
        twoLevels(dir);
        fifo(native(dir, "x.qlv"));
        testfiles::write(dir + QStringLiteral("/LevelList.ini"), "[A]\r\n001=x.qlv\r\n002=a.qlv\r\n");
    }) << Action(switchGameModes) << 1 << 2 << 1 << QString();
    QTest::newRow("LevelList.ini a FIFO") << POSIX_ONLY(Prepare, [](const QString &dir) {
        twoLevels(dir);
        fifo(native(dir, "LevelList.ini"));
    }) << Action(switchGameModes) << 0 << 2 << 0 << QString();
    QTest::newRow("LevelList.ini a link loop") << POSIX_ONLY(Prepare, [](const QString &dir) {
        twoLevels(dir);
        symlinkTo("LevelList.ini", native(dir, "LevelList.ini"));
    }) << Action(switchGameModes) << 0 << 2 << 0 << QString();

    // Files that cannot be read: a link to /proc/self/mem is a regular file
    // whose reads fail, whoever runs the test; on Windows a file another
    // program holds open without sharing.
    QTest::newRow("LevelList.ini unreadable") << Prepare([](const QString &dir) {
        twoLevels(dir);
        unreadable(native(dir, "LevelList.ini"));
    }) << Action(switchGameModes) << 0 << 2 << 0 << QStringLiteral("Unable to open file \"%1/LevelList.ini\"");
    QTest::newRow("level file unreadable") << Prepare([](const QString &dir) {
        twoLevels(dir);
        unreadable(native(dir, "c.qlv"));
    }) << Action(switchGameModes) << 0 << 0 << 0 << QStringLiteral("Unable to open file \"%1/c.qlv\"");
    QTest::newRow("level file unreadable when its mode is shown")
        << Prepare(twoLevels) << Action([](MainWindow &window, const QString &dir) {
               unreadable(native(dir, "b.qlv"));
               const TFormDriver form(window);
               QTest::keyClick(form.gameModeBox, Qt::Key_Down);
               // The rows read so far, and no edits that would drop the rest.
               QCOMPARE(form.levelList->count(), 1);
               QVERIFY(!form.levelList->isEnabled());
           })
        << 2 << 2 << 1 << QStringLiteral("Unable to open file \"%1/b.qlv\"");
    QTest::newRow("level file removed, then added")
        << Prepare(twoLevels) << addAfter([](const QByteArray &path) { removeRaw(path); })
        << 2 << 2 << 1 << QStringLiteral("Unable to open file \"%1/b.qlv\"");
    QTest::newRow("level file made unreadable, then added")
        << Prepare(twoLevels) << addAfter([](const QByteArray &path) { unreadable(path); })
        << 2 << 2 << 1 << QStringLiteral("Unable to open file \"%1/b.qlv\"");
    QTest::newRow("level file replaced by a FIFO, then added")
        << Prepare(twoLevels) << POSIX_ONLY(Action, addAfter([](const QByteArray &path) { fifo(path); }))
        << 2 << 2 << 1 << QStringLiteral("Unable to open file \"%1/b.qlv\"");
}

void TestHostileFolders::hostileFolder()
{
    QFETCH(Prepare, prepare);
    QFETCH(Action, action);
    QFETCH(int, modes);
    QFETCH(int, levels);
    QFETCH(int, listed);
    QFETCH(QString, error);
#ifdef Q_OS_WIN
    if (!prepare || !action)
        QSKIP("made of FIFOs or symbolic links, which are POSIX files");
#endif

    QTemporaryDir folder;
#ifdef Q_OS_WIN
    // The window names the folder with the system's separators.
    const QString dir = QDir::toNativeSeparators(QFileInfo(folder.path()).canonicalFilePath());
    error.replace(QLatin1String("%1/"), QLatin1String("%1\\"));
    const auto release = qScopeGuard([] { heldFiles.clear(); });
#else
    const QString dir = QFileInfo(folder.path()).canonicalFilePath();
#endif
    prepare(dir);
    const TFolderState before(dir);

    TShownBox shown;
    TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok, &shown));
    {
        TOpenWindow open(dir);
        MainWindow &window = open.window;
        const TFormDriver &form = open.form;
        if (modes >= 0)
            QCOMPARE(form.gameModeBox->isEnabled() ? form.gameModeBox->count() : 0, modes);
        QCOMPARE(form.fileBrowser->count(), levels);
        QCOMPARE(form.levelList->count(), listed);
        QCOMPARE(TFolderState(dir), before);

        action(window, dir);
        QCOMPARE(TFolderState(dir), before);
        QVERIFY(window.close());
    }
    QCOMPARE(TFolderState(dir), before);

    QCOMPARE(answer.answered(), error.isEmpty() ? 0 : 1);
    if (!error.isEmpty()) {
        QCOMPARE(shown.title, QStringLiteral("Vantorel"));
        QCOMPARE(shown.text, errorText(error.arg(dir)));
    }
}

// Names that are not UTF-8 are shown, added and written with their exact
// bytes, and read back from "LevelList.ini".
void TestHostileFolders::namesThatAreNotUtf8()
{
#ifdef Q_OS_WIN
    // The same bytes, in the ANSI code page.
    if (::GetACP() != 1252)
        QSKIP("the ANSI code page is not Windows-1252");
#endif
    QTemporaryDir folder;
    const QString dir = QFileInfo(folder.path()).canonicalFilePath();
    const QByteArray latin1 = "caf\xE9.qlv";
    const QByteArray broken = "\xFF\xFE\x80.qlv";
    writeRaw(native(dir, latin1), testfiles::levelFile("Caf\xE9"));
    writeRaw(native(dir, broken), testfiles::levelFile("Broken"));
    testfiles::write(dir + QStringLiteral("/LevelList.ini"), "[A]\r\n");
    const QByteArray expected = "[A]\r\n001=" + latin1 + "\r\n002=" + broken + "\r\n";

    TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok));
    {
        TOpenWindow open(dir);
        MainWindow &window = open.window;
        const TFormDriver &form = open.form;
        QCOMPARE(form.fileBrowser->count(), 2);
        QCOMPARE(form.fileBrowser->rowText(0), QStringLiteral("café.qlv <Café>"));
        QCOMPARE(form.fileBrowser->rowText(1), QStringLiteral("ÿþ€.qlv <Broken>"));

        clickRow(form.fileBrowser, browserRow(window, latin1));
        clickRow(form.fileBrowser, browserRow(window, broken), Qt::ControlModifier);
        QTest::mouseClick(form.addSelectedButton, Qt::LeftButton);
        QCOMPARE(testfiles::read(dir + QStringLiteral("/LevelList.ini")), expected);
        QVERIFY(window.close());
    }
    {
        TOpenWindow open(dir);
        QCOMPARE(open.form.levelList->rows()->allBytes().toList(),
                 QByteArrayList({latin1 + " <Caf\xE9>", broken + " <Broken>"}));
        QVERIFY(open.window.close());
    }
    QCOMPARE(testfiles::read(dir + QStringLiteral("/LevelList.ini")), expected);
    QCOMPARE(answer.answered(), 0);
    // QTemporaryDir cannot name these files.
    removeRaw(native(dir, latin1));
    removeRaw(native(dir, broken));
}

// A save that fails after "LevelList.ini" was begun, as on a full disk: the
// file size limit (with its signal ignored) holds for root too.
void TestHostileFolders::failedSaveKeepsTheFile()
{
    QTemporaryDir folder;
    const QString dir = QFileInfo(folder.path()).canonicalFilePath();
    QByteArray last;
    for (int i = 0; i < 300; ++i) {
        last = "a_level_with_a_rather_long_name_" + QByteArray::number(i).rightJustified(3, '0') + ".qlv";
        testfiles::write(dir + '/' + QString::fromLatin1(last), testfiles::levelFile("Level"));
    }
    const QByteArray old = "[A]\r\n001=" + last + "\r\n";
    testfiles::write(dir + QStringLiteral("/LevelList.ini"), old);

    TShownBox shown;
    TModalAnswer answer(TModalAnswer::click(QMessageBox::Ok, &shown));
    TOpenWindow open(dir);
    const TFolderState before(dir);

    {
        const TFullDisk fullDisk(open.window, 4096);
        QTest::mouseClick(open.form.addAllButton, Qt::LeftButton);
    }

    QCOMPARE(answer.answered(), 1);
    QCOMPARE(shown.title, QStringLiteral("Vantorel"));
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QCOMPARE(shown.text, errorText(QStringLiteral("Stream write error")));
    QCOMPARE(TFolderState(dir), before);
    QCOMPARE(open.form.levelList->count(), 301);

    // The change the user made reaches the file at the close.
    QVERIFY(open.window.close());
    const QByteArray now = testfiles::read(dir + QStringLiteral("/LevelList.ini"));
    QVERIFY(now.startsWith(old + "002=a_level_with_a_rather_long_name_000.qlv\r\n"));
    QVERIFY(now.endsWith("301=" + last + "\r\n"));
    QCOMPARE(answer.answered(), 1);
}

QTEST_MAIN(TestHostileFolders)
#include "tst_hostilefolders.moc"
