#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

namespace vantorel {

// The program's command line: --help, --version, and an optional game
// folder to open. Arguments are taken as the bytes the system handed over,
// so a folder whose name is no valid text in the locale still opens.
class TCommandLine
{
public:
    enum class Request { Run, ShowHelp, ShowHelpAll, ShowVersion, Fail };

    // Before the application object exists, the line still holds Qt's own
    // options (-platform, -style, ...): Skipped, they pass as known and take
    // their values with them, so the line can be answered without a display.
    // Once QApplication has taken out what it uses, anything left is Unknown.
    enum class QtOptions { Skipped, Unknown };

    // `arguments` is argv, the program's own name first; `currentDir` is
    // the folder a relative game folder is taken from.
    TCommandLine(const QByteArrayList &arguments, const QByteArray &currentDir, QtOptions qtOptions);

    Request request() const { return m_request; }
    // What to print for ShowHelp, ShowVersion (standard output) and Fail
    // (standard error), ending in a line break.
    QString message() const { return m_message; }
    // The program as the messages name it: the executable's file name.
    QString program() const { return m_program; }
    // The absolute game folder to open; for a file given (LevelList.ini, a
    // level file) the folder that holds it. Null when none was given.
    QByteArray directory() const { return m_directory; }
    // The line for standard error when the folder to open does not exist,
    // naming it as it was typed; empty otherwise.
    QByteArray warning() const { return m_warning; }

    // Prints message() where it belongs; returns the exit code: 0, or 1 on
    // failure.
    int report() const;

    // For ShowHelpAll, once an application object exists: prints the help
    // with Qt's own options and ends the program. Only
    // QCommandLineParser::process() lists those, and only for an
    // application object.
    [[noreturn]] static void showHelpAll();

    static QByteArrayList arguments(int argc, char **argv);

private:
    void takeFolder(const QByteArray &argument, const QByteArray &currentDir);

    Request m_request = Request::Run;
    QString m_message;
    QString m_program;
    QByteArray m_directory;
    QByteArray m_warning;
};

// `path` made absolute against `currentDir` and cleaned of "." and ".."
// steps, repeated and trailing separators, as a folder dialog reports it.
QByteArray absoluteDirectory(const QByteArray &path, const QByteArray &currentDir);

} // namespace vantorel
