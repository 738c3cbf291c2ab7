#pragma once

#include <QString>

class QWidget;

// The editor's standard dialogs, modal over `parent`.
namespace vantorel {

// The program's own title: the error dialog and the editor's own questions
// bear it. Not Qt's display name, which Qt would add to every window title.
inline QString programTitle()
{
    return QStringLiteral("Vantorel");
}

// A question with Yes (the default) and No; Escape and the close box say No.
bool askYesNo(QWidget *parent, const QString &caption, const QString &text);

// An error with an OK button.
void showError(QWidget *parent, const QString &caption, const QString &text);

// A text input with OK (the default) and Cancel, starting with `initial`
// (empty unless given). Returns false when cancelled.
bool askText(QWidget *parent, const QString &caption, const QString &prompt, QString *text,
             const QString &initial = QString());

// A notice with an OK button.
void showInformation(QWidget *parent, const QString &caption, const QString &text);

} // namespace vantorel
