#include "commandline.h"

#include "storage/filesystem.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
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

void setUp(QCommandLineParser &parser)
{
    // Qt spells its own options with one dash (-platform, -style); -h and
    // -v read the same either way.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Vantorel edits LevelList.ini, the level list file of the game Ferrox2."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("folder"),
        QStringLiteral("The Ferrox2 installation directory to open, as if chosen in the folder dialog; "
                       "for a file in it (LevelList.ini, a level file) the folder that holds it."),
        QStringLiteral("[folder]"));
}

// The options QApplication, QGuiApplication, QCoreApplication and the X11
// platform take out of the line, with one dash or two. Known here, so that
// the values they take are not read as the folder, and hidden: --help-all
// lists Qt's own from Qt.
void addQtOptions(QCommandLineParser &parser)
{
    static const char *const withValue[] = {
        "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
        "qwindowtitle", "session", "style", "stylesheet", "qmljsdebugger",
        // X11 only
        "display", "name", "visual", "geometry", "icon", "title"};
    static const char *const flags[] = {"reverse", "testability", "widgetcount", "nograb", "dograb"};
    for (const char *name : withValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : flags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

} // namespace

TCommandLine::TCommandLine(const QByteArrayList &arguments, const QByteArray &currentDir, QtOptions qtOptions)
    : m_program(arguments.isEmpty() ? QStringLiteral("vantorel")
                                    : QFileInfo(QFile::decodeName(arguments.first())).fileName())
{
    QCommandLineParser parser;
    setUp(parser);
    if (qtOptions == QtOptions::Skipped)
        addQtOptions(parser);

    if (!parser.parse(losslessStrings(arguments))) {
        m_request = Request::Fail;
        m_message = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                        .arg(m_program, parser.errorText());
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
        const qsizetype end = m_message.indexOf(QStringLiteral(" [options]"));
        if (m_message.startsWith(usage) && end > 0)
            m_message.replace(usage.size(), end - usage.size(), m_program);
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
                        .arg(m_program);
        return;
    }
    if (!folders.isEmpty())
        takeFolder(folders.first().toLatin1(), currentDir);
}

// A file manager hands over what the user picked, and a user may type the
// path of "LevelList.ini" itself: a file opens the folder it lies in.
void TCommandLine::takeFolder(const QByteArray &argument, const QByteArray &currentDir)
{
    const QByteArray path = absoluteDirectory(argument, currentDir);
    m_directory = fs::fileExists(path) ? absoluteDirectory("..", path) : path;
    if (!fs::directoryExists(m_directory))
        m_warning = m_program.toLocal8Bit() + ": '" + argument + "': Directory does not exist.\n";
}

void TCommandLine::showHelpAll()
{
    QCommandLineParser parser;
    setUp(parser);
    const QStringList arguments = QCoreApplication::arguments();
    parser.process(QStringList{arguments.value(0), QStringLiteral("--help-all")});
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

QByteArrayList TCommandLine::arguments(int argc, char **argv)
{
    QByteArrayList list;
    for (int i = 0; i < argc; ++i)
        list << QByteArray(argv[i]);
    return list;
}

#ifdef Q_OS_WIN
// Drive letters, shares and both separators: Qt resolves them as the system
// does, in the ANSI code page the system handed the line over in.
QByteArray absoluteDirectory(const QByteArray &path, const QByteArray &currentDir)
{
    const QDir current(QString::fromLocal8Bit(currentDir));
    const QString full = current.absoluteFilePath(QDir::fromNativeSeparators(QString::fromLocal8Bit(path)));
    return QDir::toNativeSeparators(QDir::cleanPath(full)).toLocal8Bit();
}
#else
QByteArray absoluteDirectory(const QByteArray &path, const QByteArray &currentDir)
{
    const QByteArray full = path.startsWith('/') ? path : currentDir + '/' + path;
    QByteArrayList steps;
    for (const QByteArray &step : full.split('/')) {
        if (step.isEmpty() || step == ".")
            continue;
        if (step == "..") {
            if (!steps.isEmpty())
                steps.removeLast();
            continue;
        }
        steps << step;
    }
    return '/' + steps.join('/');
}
#endif

} // namespace vantorel
