// The dialogs' window titles as the window system shows them: exactly the
// captions, with nothing added by Qt. Read from the X server, or on Windows
// from the system's own window, so the test runs on xcb under Xvfb, or on
// the Windows platform (see CMakeLists.txt), and skips elsewhere.

#include "formdriver.h"
#include "gamefolder.h"
#include "modalanswer.h"

#include "storage/fileerror.h"
#include "window/form/directoryedit.h"
#include "window/form/errorguard.h"
#include "window/form/mainwindow.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <xcb/xcb.h>
#endif

#include <cstdlib>
#include <cstring>
#include <functional>

using vantorel::MainWindow;

namespace {

#ifdef Q_OS_WIN
// The window system this test reads titles from.
constexpr QLatin1StringView TitlesPlatform("windows");

// The title bar's text of `window`, as the system keeps it.
QString shownTitle(QWidget *window)
{
    const auto handle = reinterpret_cast<HWND>(window->winId());
    wchar_t title[1024];
    const int length = ::GetWindowTextW(handle, title, int(std::size(title)));
    return QString::fromWCharArray(title, length);
}
#else
constexpr QLatin1StringView TitlesPlatform("xcb");

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// The title the window manager is given for `window`.
QString shownTitle(QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11->connection();
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, xcb_window_t(window->winId()), atom(connection, "_NET_WM_NAME"),
                         atom(connection, "UTF8_STRING"), 0, 1024),
        nullptr);
    if (!reply)
        return QStringLiteral("<none>");
    const QString title = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply)),
                                            xcb_get_property_value_length(reply));
    std::free(reply);
    return title;
}
#endif

using Trigger = std::function<void(MainWindow &window)>;

} // namespace

Q_DECLARE_METATYPE(Trigger)

class TestDialogTitles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void titles_data();
    void titles();
};

void TestDialogTitles::initTestCase()
{
    // Named as the program names itself.
    QApplication::setApplicationName(QStringLiteral("vantorel"));
}

void TestDialogTitles::titles_data()
{
    QTest::addColumn<bool>("withLevelList");
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<QString>("title");

    const Trigger add = [](MainWindow &window) {
        QTest::mouseClick(TFormDriver(window).addGameModeButton, Qt::LeftButton);
    };
    QTest::newRow("Add game mode, create the file?") << false << add << "Add game mode";
    QTest::newRow("Add game mode, its name") << true << add << "Add game mode";
    QTest::newRow("Remove game mode") << true << Trigger([](MainWindow &window) {
        QTest::mouseClick(TFormDriver(window).removeGameModeButton, Qt::LeftButton);
    }) << "Remove game mode";
    QTest::newRow("folder dialog") << true << Trigger([](MainWindow &window) {
        QTest::mouseClick(TFormDriver(window).directoryEdit->browseButton(), Qt::LeftButton);
    }) << "Ferrox2 installation directory";
    QTest::newRow("error") << true << Trigger([](MainWindow &window) {
        vantorel::runGuarded(&window, [] { throw vantorel::TFileError::createError("/games/LevelList.ini"); });
    }) << "Vantorel";
}

void TestDialogTitles::titles()
{
    QFETCH(bool, withLevelList);
    QFETCH(Trigger, trigger);
    QFETCH(QString, title);
    if (QGuiApplication::platformName() != TitlesPlatform)
        QSKIP("titles are read from the window system");

    TGameFolder game;
    if (withLevelList)
        game.writeLevelList("[CTF]\r\n");
    TSettingsFile settings;
    MainWindow window;
    QDir::setCurrent(game.path());
    window.setSettingsPath(settings.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QString shown;
    TModalAnswer answer([&](QWidget *dialog) {
        shown = shownTitle(dialog);
        // Closed without a change; the error dialog's Cancel would end the
        // program.
        if (auto *box = qobject_cast<QMessageBox *>(dialog); box && box->button(QMessageBox::Ok))
            box->button(QMessageBox::Ok)->click();
        else if (auto *box = qobject_cast<QMessageBox *>(dialog))
            box->button(QMessageBox::No)->click();
        else
            qobject_cast<QDialog *>(dialog)->reject();
    });
    trigger(window);
    QTRY_COMPARE(answer.answered(), 1);
    QCOMPARE(shown, title);
    QDir::setCurrent(QDir::tempPath());
}

QTEST_MAIN(TestDialogTitles)
#include "tst_dialogtitles.moc"
