#include "commandline.h"
#include "storage/filesystem.h"
#include "app/heaptuning.h"
#include "window/form/mainwindow.h"

#include <QApplication>
#include <QIcon>

namespace {

QIcon programIcon()
{
    QIcon icon;
    for (int size : {32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/program/vantorel-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

int main(int argc, char *argv[])
{
    using vantorel::TCommandLine;
    vantorel::tuneHeapForLargeLists();
    QCoreApplication::setApplicationName(QStringLiteral("vantorel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTOREL_VERSION));

    // --help, --version and a wrong line answer before the application
    // object exists, so they need no display. A line with options unknown
    // here may hold Qt's own (-platform, -style, ...): QApplication takes
    // those out, and the line is read again below.
    using Request = TCommandLine::Request;
    const TCommandLine early(TCommandLine::arguments(argc, argv), vantorel::fs::currentDirectory());
    if (early.request() != Request::Run && early.request() != Request::ShowHelpAll && !early.hasUnknownOptions())
        return early.report();

    QApplication app(argc, argv);
    const TCommandLine commandLine(TCommandLine::arguments(argc, argv), vantorel::fs::currentDirectory());
    if (commandLine.request() == Request::ShowHelpAll)
        TCommandLine::showHelpAll();
    if (commandLine.request() != Request::Run)
        return commandLine.report();

    // No display name: Qt would add it to every dialog's window title.
    QGuiApplication::setDesktopFileName(QStringLiteral("vantorel"));
    QApplication::setWindowIcon(programIcon());

    vantorel::MainWindow window;
    // A folder given is the only one read: the remembered one is not.
    window.setStartDirectory(commandLine.directory());
    window.show();
    return app.exec();
}
