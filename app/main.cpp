#include "window/main.h"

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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vantorel"));
    // No display name: Qt would add it to every dialog's window title.
    QApplication::setApplicationVersion(QStringLiteral("2.0.2"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vantorel"));
    QApplication::setWindowIcon(programIcon());

    vantorel::TFVantorel window;
    window.show();
    return app.exec();
}
