#include "storage/fileerror.h"
#include "storage/filesystem.h"
#include "storage/inidocument.h"
#include "levels/levelfiles.h"
#include "levels/levellist.h"
#include "testfiles.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <memory>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

using namespace vantorel;

// The file layer on Windows: names in the ANSI code page, files other
// programs hold open, the read-only attribute, long paths and the names
// Windows reserves.
class TestWindowsFiles : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void ansiNames_data();
    void ansiNames();
    void heldFile_data();
    void heldFile();
    void readOnlyFileIsKept();
    void saveKeepsAttributes();
    void fullDiskLeavesNoTemporaryFile();
    void unusualPaths_data();
    void unusualPaths();
    void namesIgnoreCase();
    void anotherUsersLeftoverStays();

private:
    QByteArray dir() const { return QFile::encodeName(QDir::toNativeSeparators(m_dir->path())); }
    QByteArray path(const QByteArray &name) const { return dir() + '\\' + name; }
    QStringList entries() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

std::wstring wide(const QByteArray &path)
{
    return QString::fromLocal8Bit(path).toStdWString();
}

void TestWindowsFiles::ansiNames_data()
{
    QTest::addColumn<QString>("name"); // as Windows has it
    QTest::addColumn<QByteArray>("listed"); // empty: not listed

    QTest::newRow("Windows-1252, no UTF-8 form") << QStringLiteral("caf\u00e9.qlv") << QByteArray("caf\xE9.qlv");
    QTest::newRow("euro sign, 0x80") << QStringLiteral("\u20ac.qlv") << QByteArray("\x80.qlv");
    // Best fit would make it "e.qlv", a file the game would not find.
    QTest::newRow("no ANSI form") << QStringLiteral("\u0117.qlv") << QByteArray();
    QTest::newRow("no ANSI form at all") << QStringLiteral("\u4e2d.qlv") << QByteArray();
}

void TestWindowsFiles::ansiNames()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, listed);
    if (::GetACP() != 1252)
        QSKIP("the ANSI code page is not Windows-1252");

    testfiles::write(m_dir->filePath(name), "level");
    const QByteArrayList names = fs::listFiles(dir(), [](const QByteArray &) { return true; });
    QCOMPARE(names, listed.isEmpty() ? QByteArrayList() : QByteArrayList{listed});
    if (listed.isEmpty())
        return;
    // The listed bytes lead back to the same file, both ways.
    QVERIFY(fs::fileExists(path(listed)));
    QCOMPARE(fs::readFile(path(listed)), QByteArray("level"));
    fs::writeFileAtomically(path(listed), QByteArray("saved"));
    QCOMPARE(testfiles::read(m_dir->filePath(name)), QByteArray("saved"));
    QCOMPARE(entries(), QStringList{name});
}

void TestWindowsFiles::heldFile_data()
{
    QTest::addColumn<int>("share");

    // The game reads its list while it runs; a tool may hold it without
    // sharing at all.
    QTest::newRow("not shared") << 0;
    QTest::newRow("shared for reading") << int(FILE_SHARE_READ);
}

// A file another program holds: the save fails naming the file, nothing is
// lost or left behind, and the next save once it is let go succeeds.
void TestWindowsFiles::heldFile()
{
    QFETCH(int, share);
    const QByteArray file = path("LevelList.ini");
    testfiles::write(QString::fromLocal8Bit(file), "[A]\r\n");
    HANDLE held = ::CreateFileW(wide(file).c_str(), GENERIC_READ, DWORD(share), nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
    QByteArray message;
    try {
        fs::writeFileAtomically(file, QByteArray("[B]\r\n"));
    } catch (const TFileError &e) {
        message = e.what();
    }
    if (share == 0) {
        try {
            fs::readFile(file);
            QFAIL("read a file held without sharing");
        } catch (const TFileError &e) {
            QCOMPARE(QByteArray(e.what()), "Unable to open file \"" + file + '"');
        }
    }
    const QStringList whileHeld = entries();
    ::CloseHandle(held);
    QCOMPARE(message, "Unable to create file \"" + file + '"');
    QCOMPARE(testfiles::read(QString::fromLocal8Bit(file)), QByteArray("[A]\r\n"));
    QCOMPARE(whileHeld.join(u'|'), QStringLiteral("LevelList.ini"));
    fs::writeFileAtomically(file, QByteArray("[B]\r\n"));
    QCOMPARE(fs::readFile(file), QByteArray("[B]\r\n"));
}

void TestWindowsFiles::readOnlyFileIsKept()
{
    const QByteArray file = path("LevelList.ini");
    testfiles::write(QString::fromLocal8Bit(file), "[A]\r\n");
    QVERIFY(::SetFileAttributesW(wide(file).c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        fs::writeFileAtomically(file, QByteArray("[B]\r\n"));
        QFAIL("replaced a read-only file");
    } catch (const TFileError &e) {
        QCOMPARE(QByteArray(e.what()), "Unable to create file \"" + file + '"');
    }
    QCOMPARE(fs::readFile(file), QByteArray("[A]\r\n"));
    QCOMPARE(entries(), QStringList{QStringLiteral("LevelList.ini")});
    QVERIFY(::SetFileAttributesW(wide(file).c_str(), FILE_ATTRIBUTE_NORMAL));
}

// The save replaces the file's content, not what its owner set on it.
void TestWindowsFiles::saveKeepsAttributes()
{
    const QByteArray file = path("LevelList.ini");
    testfiles::write(QString::fromLocal8Bit(file), "[A]\r\n");
    QVERIFY(::SetFileAttributesW(wide(file).c_str(), FILE_ATTRIBUTE_HIDDEN));
    fs::writeFileAtomically(file, QByteArray("[B]\r\n"));
    QCOMPARE(fs::readFile(file), QByteArray("[B]\r\n"));
    QVERIFY(::GetFileAttributesW(wide(file).c_str()) & FILE_ATTRIBUTE_HIDDEN);
    // A new file is made as usual.
    fs::writeFileAtomically(path("new.ini"), QByteArray("[C]\r\n"));
    QVERIFY(!(::GetFileAttributesW(wide(path("new.ini")).c_str()) & FILE_ATTRIBUTE_HIDDEN));
}

void TestWindowsFiles::fullDiskLeavesNoTemporaryFile()
{
    const QByteArray file = path("LevelList.ini");
    testfiles::write(QString::fromLocal8Bit(file), "[A]\r\n");
    QByteArray message;
    try {
        const testfiles::TFileSizeLimit fullDisk(4);
        fs::writeFileAtomically(file, QByteArray("[B]\r\n001=a.qlv\r\n"));
    } catch (const TFileError &e) {
        message = e.what();
    }
    QCOMPARE(message, QByteArray("Stream write error"));
    QCOMPARE(fs::readFile(file), QByteArray("[A]\r\n"));
    QCOMPARE(entries(), QStringList{QStringLiteral("LevelList.ini")});
}

void TestWindowsFiles::unusualPaths_data()
{
    QTest::addColumn<QByteArray>("folder"); // under the test's folder
    QTest::addColumn<QByteArray>("name");

    const QByteArray deep = QByteArray("a_folder_with_a_long_name_").repeated(2) + '\\';
    QTest::newRow("path over 260 characters") << deep.repeated(6) << QByteArray("LevelList.ini");
    QTest::newRow("slashes") << QByteArray("one/two") << QByteArray("LevelList.ini");
    QTest::newRow("dot folders") << QByteArray("one\\.\\two\\..\\two") << QByteArray("LevelList.ini");
    // Names Windows keeps for devices, or trims: files like any other here.
    QTest::newRow("CON") << QByteArray() << QByteArray("CON");
    QTest::newRow("NUL.qlv") << QByteArray() << QByteArray("NUL.qlv");
    QTest::newRow("COM1") << QByteArray() << QByteArray("COM1");
    QTest::newRow("trailing dot") << QByteArray() << QByteArray("level.");
    QTest::newRow("trailing space") << QByteArray() << QByteArray("level ");
}

// Written, listed and read back where the path says, and nowhere else.
void TestWindowsFiles::unusualPaths()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, name);
    const QByteArray where = folder.isEmpty() ? dir() : path(folder);
    QVERIFY(QDir().mkpath(QString::fromLocal8Bit(where)) || QDir(QString::fromLocal8Bit(where)).exists());
    const QByteArray file = where + '\\' + name;

    fs::writeFileAtomically(file, QByteArray("[A]\r\n"));
    QVERIFY(fs::fileExists(file));
    QVERIFY(fs::directoryExists(where));
    QCOMPARE(fs::readFile(file), QByteArray("[A]\r\n"));
    QCOMPARE(fs::readAt(file, 1, 1), QByteArray("A"));
    QCOMPARE(fs::listFiles(where, [](const QByteArray &) { return true; }), QByteArrayList{name});
    fs::removeFile(file);
    QVERIFY(!fs::fileExists(file));
    QCOMPARE(fs::listFiles(where, [](const QByteArray &) { return true; }), QByteArrayList());
}

// "A.QLV" and "a.qlv" are one file: the browser lists it as a level file,
// and a level list naming it either way shows it.
void TestWindowsFiles::namesIgnoreCase()
{
    testfiles::write(m_dir->filePath(QStringLiteral("A.QLV")), "level");
    QCOMPARE(scanLevelFiles(dir()).names.at(0), QByteArrayView("A.QLV"));
    const auto list = TIniDocument::parse(path("LevelList.ini"), "[CTF]\r\n001=a.qlv\r\n002=A.qlv\r\n");
    QByteArrayList rows;
    loadLevelList(*list, dir(), "CTF", rows);
    QCOMPARE(rows, (QByteArrayList{"a.qlv <>", "A.qlv <>"}));
    QVERIFY(fs::fileExists(path("a.qlv")));
    QCOMPARE(fs::readFile(path("a.qlv")), QByteArray("level"));
    fs::writeFileAtomically(path("a.qlv"), QByteArray("saved"));
    QCOMPARE(fs::readFile(path("A.QLV")), QByteArray("saved"));
}

// A temporary file named as a killed save of ours names it, but another
// user made it: neither a listing nor a save removes it.
void TestWindowsFiles::anotherUsersLeftoverStays()
{
    QProcess child;
    child.start(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), QStringLiteral("exit")});
    QVERIFY(child.waitForStarted());
    const QByteArray dead = QByteArray::number(quint32(child.processId()));
    QVERIFY(child.waitForFinished());
    const QByteArray leftover = path("LevelList.ini.vantorel-" + dead + "-1");
    testfiles::write(QString::fromLocal8Bit(leftover), "partial");
    PSID service = nullptr; // the local service account
    QVERIFY(::ConvertStringSidToSidW(L"S-1-5-19", &service));
    const auto freeSid = qScopeGuard([&] { ::LocalFree(service); });
    std::wstring name = wide(leftover);
    ::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, service, nullptr, nullptr,
                            nullptr);
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    QCOMPARE(::GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                     nullptr, nullptr, &descriptor),
             DWORD(ERROR_SUCCESS));
    const bool taken = owner && ::EqualSid(owner, service);
    ::LocalFree(descriptor);
    if (!taken)
        QSKIP("the file system keeps no owner but our user (as under Wine)");

    fs::writeFileAtomically(path("LevelList.ini"), QByteArray("[A]\r\n"));
    QCOMPARE(fs::listFiles(dir(), [](const QByteArray &) { return true; }).size(), 2);
    QCOMPARE(testfiles::read(QString::fromLocal8Bit(leftover)), QByteArray("partial"));
}

QTEST_GUILESS_MAIN(TestWindowsFiles)
#include "tst_windowsfiles.moc"
