#pragma once

#include <QByteArray>

#include <functional>

class QWidget;

namespace vantorel {

// The text of the error dialog for an exception's message, byte for byte:
// the message with a full stop added unless it ends with one, then two
// carriage returns, the OK choice, one carriage return and the Cancel choice.
QByteArray errorDialogText(const QByteArray &message);

// Runs an event handler so that no exception leaves it for Qt's event loop.
// An exception ends the handler and shows the error dialog over `parent`:
// OK returns here and the program goes on; Cancel, Escape and the close box
// end the process at once with exit code 0, so the window's close handler
// and every pending write are skipped on purpose. Returns true when the
// handler ran to its end.
bool runGuarded(QWidget *parent, const std::function<void()> &handler);

} // namespace vantorel
