/*
 * Turns the argument bytes into one request, settled entirely in the constructor: a parse error
 * comes first, then the help and version options, then the folder. Each early return leaves the
 * later fields at their defaults, so a folder is stored only for a line that is to run. report()
 * merely prints the stored message and picks the exit code, while showHelpAll() parses afresh from
 * the application's own arguments.
 */
#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace vantorel {

namespace {

// Latin-1 maps each byte to one character and back, so the parser sees
// the options (all ASCII) as they are and hands the folder back unchanged.
QStringList losslessStrings(const QByteArrayList &arguments)
{
    QStringList strings;
    strings.reserve(arguments.size());
    for (const QByteArray &argument : arguments)
        strings << QString::fromLatin1(argument);
    return strings;
}

// Shared by the constructor and showHelpAll(), so both parsers accept and describe the same
// options.
void setUp(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Vantorel edits LevelList.ini, the level list file of the game Ferrox2."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("folder"),
        QStringLiteral("The Ferrox2 installation directory to open, as if chosen in the folder dialog."),
        QStringLiteral("[folder]"));
}

} // namespace

TCommandLine::TCommandLine(const QByteArrayList &arguments, const QByteArray &currentDir)
{
    QCommandLineParser parser;
    setUp(parser);

    const QString program = arguments.isEmpty()
        ? QStringLiteral("vantorel")
        : QFileInfo(QFile::decodeName(arguments.first())).fileName();
    // parse() only records an error, where process() would print it and exit; the caller can thus
    // still retry once QApplication has taken out its own options.
    if (!parser.parse(losslessStrings(arguments))) {
        m_request = Request::Fail;
        m_unknownOptions = !parser.unknownOptionNames().isEmpty();
        m_message = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                        .arg(program, parser.errorText());
        return;
    }
    if (parser.isSet(QStringLiteral("help-all"))) {
        m_request = Request::ShowHelpAll;
        return;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        m_request = Request::ShowHelp;
        // Qt names the program by its whole path, or without an application
        // object by "<executable_name>": the usage line names it as the
        // error messages do.
        m_message = parser.helpText();
        const QString usage = QStringLiteral("Usage: ");
        // With "Usage: /opt/bin/vantorel [options] ..." the text from position 7 up to "
        // [options]" becomes "vantorel". If either marker is missing, the help text stays as Qt
        // made it.
        const qsizetype end = m_message.indexOf(QStringLiteral(" [options]"));
        if (m_message.startsWith(usage) && end > 0)
            m_message.replace(usage.size(), end - usage.size(), program);
        return;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        m_request = Request::ShowVersion;
        m_message = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                  QCoreApplication::applicationVersion());
        return;
    }
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1) {
        m_request = Request::Fail;
        m_message = QStringLiteral("%1: only one folder can be opened.\nTry '%1 --help' for more information.\n")
                        .arg(program);
        return;
    }
    // toLatin1() undoes losslessStrings() and gives back the original bytes. Without a folder
    // m_directory stays null, which main() tests.
    if (!folders.isEmpty())
        m_directory = absoluteDirectory(folders.first().toLatin1(), currentDir);
}

void TCommandLine::showHelpAll()
{
    QCommandLineParser parser;
    setUp(parser);
    parser.process(QCoreApplication::arguments());
    std::exit(0); // not reached: process() ends the program after the help
}

int TCommandLine::report() const
{
    const QByteArray text = m_message.toLocal8Bit();
    std::FILE *stream = m_request == Request::Fail ? stderr : stdout;
    std::fwrite(text.constData(), 1, size_t(text.size()), stream);
    std::fflush(stream);
    return m_request == Request::Fail ? 1 : 0;
}

// Copies the bytes, so a list made before QApplication edits argc and argv keeps the full line.
QByteArrayList TCommandLine::arguments(int argc, char **argv)
{
    QByteArrayList list;
    for (int i = 0; i < argc; ++i)
        list << QByteArray(argv[i]);
    return list;
}

// Works on the text alone, without asking the disk: "../b//" against "/home/a" leaves the steps
// "home" and "b", giving "/home/b".
QByteArray absoluteDirectory(const QByteArray &path, const QByteArray &currentDir)
{
    const QByteArray full = path.startsWith('/') ? path : currentDir + '/' + path;
    QByteArrayList steps;
    for (const QByteArray &step : full.split('/')) {
        if (step.isEmpty() || step == ".")
            continue;
        if (step == "..") {
            // A ".." at the root has nothing to remove and is dropped, so "/.." gives "/".
            if (!steps.isEmpty())
                steps.removeLast();
            continue;
        }
        steps << step;
    }
    return '/' + steps.join('/');
}

} // namespace vantorel
