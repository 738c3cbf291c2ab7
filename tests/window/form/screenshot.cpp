// Saves a picture of the main window as a user sees it, for the README:
//   scripts/screenshot.sh (runs this under Xvfb in the demo folder).

#include "window/form/mainwindow.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Vantorel"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <picture.png>\n", argv[0]);
        return 2;
    }
    // Shows the current directory; remembers nothing.
    QTemporaryDir settings;
    vantorel::MainWindow window;
    window.setSettingsPath(settings.filePath(QStringLiteral("vantorel.ini")));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QTest::qWait(200);
    return window.grab().save(QFile::decodeName(argv[1])) ? 0 : 1;
}
