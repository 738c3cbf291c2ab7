#include "window/form/errorguard.h"

#include "levels/bytetext.h"
#include "window/form/dialogs.h"

#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include <cstdlib>
#include <exception>

namespace vantorel {

namespace {

void showError(QWidget *parent, const QByteArray &message)
{
    // Qt breaks lines at LF only; the dialog shows the carriage returns as
    // the line breaks they stand for.
    QString text = displayText(errorDialogText(message));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    QMessageBox box(QMessageBox::Critical, programTitle(), text,
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    // File names may hold '<'; never take them for markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() != box.button(QMessageBox::Ok))
        std::_Exit(0);
}

} // namespace

QByteArray errorDialogText(const QByteArray &message)
{
    QByteArray text = message;
    if (!text.endsWith('.'))
        text += '.';
    return text + "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
}

bool runGuarded(QWidget *parent, const std::function<void()> &handler)
{
    QByteArray message;
    try {
        handler();
        return true;
    } catch (const std::exception &e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    showError(parent, message);
    return false;
}

} // namespace vantorel
