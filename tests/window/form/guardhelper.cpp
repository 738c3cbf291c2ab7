// The child process of tst_errorguard: a window whose ">" handler fails.
// It clicks ">", answers the error dialog as told (cancel, escape or close)
// and reports on stdout how far it got. Its close handler writes a file into
// the directory given, as the documents' last writes would.

#include "modalanswer.h"
#include "testwindow.h"

#include <QDir>
#include <QFile>

#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

class TClosingWindow : public TTestWindow
{
public:
    QString closeMarker;

protected:
    void onClose() override
    {
        QFile file(closeMarker);
        if (file.open(QIODevice::WriteOnly))
            file.write("closed\n");
    }
};

void say(const char *what)
{
    std::fputs(what, stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    // The report is bytes: no "\r" before each "\n".
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Vantorel"));
    if (argc != 3)
        return 2;
    const QString how = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));

    TClosingWindow window;
    window.closeMarker = out.filePath(QStringLiteral("closed"));
    window.failing = QStringLiteral("onAddSelectedClicked");
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 3;

    TModalAnswer answer([how](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (how == QLatin1String("cancel"))
            QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
    });
    say("clicking\n");
    QTest::mouseClick(window.form.addSelectedButton, Qt::LeftButton);
    say("went on\n");
    window.close();
    QFile after(out.filePath(QStringLiteral("after")));
    if (after.open(QIODevice::WriteOnly))
        after.write("went on\n");
    return 4;
}
