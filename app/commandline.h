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

    // `arguments` is argv, the program's own name first; `currentDir` is
    // the folder a relative game folder is taken from.
    TCommandLine(const QByteArrayList &arguments, const QByteArray &currentDir);

    Request request() const { return m_request; }
    // What to print for ShowHelp, ShowVersion (standard output) and Fail
    // (standard error), ending in a line break.
    QString message() const { return m_message; }
    // The absolute game folder to open; null when none was given.
    QByteArray directory() const { return m_directory; }
    // Whether the line holds options this parser does not know, which may be
    // Qt's own (-platform, -style, ...): only QApplication can tell.
    bool hasUnknownOptions() const { return m_unknownOptions; }

    // Prints message() where it belongs; returns the exit code: 0, or 1 on
    // failure.
    int report() const;

    // For ShowHelpAll: prints the help with Qt's own options and ends the
    // program. Only QCommandLineParser::process() lists those, and only once
    // the application object exists.
    [[noreturn]] static void showHelpAll();

    static QByteArrayList arguments(int argc, char **argv);

private:
    Request m_request = Request::Run;
    QString m_message;
    QByteArray m_directory;
    bool m_unknownOptions = false;
};

// `path` made absolute against `currentDir` and cleaned of "." and ".."
// steps, repeated and trailing separators, as a folder dialog reports it.
QByteArray absoluteDirectory(const QByteArray &path, const QByteArray &currentDir);

} // namespace vantorel
