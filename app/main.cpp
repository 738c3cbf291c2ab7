#include "commandline.h"
#include "storage/filesystem.h"
#include "app/heaptuning.h"
#include "window/form/mainwindow.h"

#include <QApplication>
#include <QFile>
#include <QIcon>

#include <cstdio>

namespace {

QIcon programIcon()
{
    QIcon icon;
    for (int size : {32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/program/vantorel-%1.png").arg(size), QSize(size, size));
    return icon;
}

// Qt lists its own options only for an application object. On X11 and
// Wayland one on the offscreen platform needs no display; Windows always has
// its own. It is started under the program's name, which the usage line
// gives.
[[noreturn]] void showHelpAll(const vantorel::TCommandLine &commandLine)
{
    QByteArray program = QFile::encodeName(commandLine.program());
#ifdef Q_OS_WIN
    char *argv[] = {program.data(), nullptr};
    int argc = 1;
#else
    char platformOption[] = "-platform";
    char platform[] = "offscreen";
    char *argv[] = {program.data(), platformOption, platform, nullptr};
    int argc = 3;
#endif
    QApplication app(argc, argv);
    vantorel::TCommandLine::showHelpAll();
}

} // namespace

int main(int argc, char *argv[])
{
    using vantorel::TCommandLine;
    vantorel::tuneHeapForLargeLists();
    QCoreApplication::setApplicationName(QStringLiteral("vantorel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTOREL_VERSION));

    // The line is read before the application object exists, so that
    // --help, --help-all, --version and a wrong line need no display. Qt's
    // own options pass here; QApplication takes them out, and what is left
    // is read again below.
    using Request = TCommandLine::Request;
    const QByteArray currentDir = vantorel::fs::currentDirectory();
    const TCommandLine early(TCommandLine::arguments(argc, argv), currentDir, TCommandLine::QtOptions::Skipped);
    if (early.request() == Request::ShowHelpAll)
        showHelpAll(early);
    if (early.request() != Request::Run)
        return early.report();

    QApplication app(argc, argv);
    const TCommandLine commandLine(TCommandLine::arguments(argc, argv), currentDir, TCommandLine::QtOptions::Unknown);
    if (commandLine.request() != Request::Run)
        return commandLine.report();

    // No display name: Qt would add it to every dialog's window title.
    QGuiApplication::setDesktopFileName(QStringLiteral("vantorel"));
    QApplication::setWindowIcon(programIcon());

    // The window says so as well, but whoever typed the line looks here.
    // Flushed at once: on Windows standard error is buffered when it is a
    // pipe or a file, and the program may run for hours.
    std::fputs(commandLine.warning().constData(), stderr);
    std::fflush(stderr);

    vantorel::MainWindow window;
    // A folder given is the only one read: the remembered one is not.
    window.setStartDirectory(commandLine.directory());
    window.show();
    return app.exec();
}
