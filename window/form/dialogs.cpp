/*
 * Each function builds its dialog on the stack and blocks in exec() until the user answers, then
 * hands back a plain result or nothing.
 */
#include "window/form/dialogs.h"

#include <QInputDialog>
#include <QMessageBox>

namespace vantorel {

bool askYesNo(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setTextFormat(Qt::PlainText); // names may hold '<'
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    // Closing the box counts as its escape button, so every way out but Yes gives false.
    return box.exec() == QMessageBox::Yes;
}

void showError(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    // Qt's default, AutoText, would render a message that looks like HTML as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void showInformation(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool askText(QWidget *parent, const QString &caption, const QString &prompt, QString *text,
             const QString &initial)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    // Cancelling leaves `*text` untouched; OK on an empty input still returns true, with an empty
    // string.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *text = dialog.textValue();
    return true;
}

} // namespace vantorel
