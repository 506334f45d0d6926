#include "cli/Tool.h"

#include "cli/TextTable.h"
#include "platform/ScanRoots.h"

#include <QFile>

namespace nuvrel::cli {

const QList<OptionSpec> &commonOptions()
{
    static const QList<OptionSpec> options{
        {"--home", "DIR",
         QStringLiteral("look at DIR instead of the current user's home folder; settings are then read from "
                        "DIR/.config/Nuvrel/Nuvrel.conf")},
        {"--system-root", "DIR", QStringLiteral("look up system locations (/tmp, /proc, ...) under DIR instead of /")},
        {"--json", {}, QStringLiteral("print machine-readable JSON instead of a table")},
        {"--help", {}, QStringLiteral("show this help")},
    };
    return options;
}

namespace {

void printOptions(QTextStream &out, const QList<OptionSpec> &options)
{
    for (const OptionSpec &option : options) {
        QString left = QString::fromLatin1(option.name);
        if (!option.valueName.isEmpty())
            left += QLatin1Char(' ') + QString::fromLatin1(option.valueName);
        out << "  " << left.leftJustified(20) << ' ' << option.help << '\n';
    }
}

void printToolHelp(QTextStream &out, const QList<Command> &commands)
{
    out << "Usage: nuvrel-cli COMMAND [options]\n\n"
           "Reads this computer the way Nuvrel does and prints what it finds.\n\n"
           "Commands:\n";
    for (const Command &command : commands)
        out << "  " << QString::fromLatin1(command.name).leftJustified(20) << ' ' << command.summary << '\n';
    out << "\nOptions of every command:\n";
    printOptions(out, commonOptions());
    out << "\nExit status: 0 on success, 1 when the work failed, 2 on a usage error.\n"
           "\"nuvrel-cli COMMAND --help\" describes one command.\n";
}

void printCommandHelp(QTextStream &out, const Command &command)
{
    out << "Usage: nuvrel-cli " << command.name << " [options]";
    if (!command.positionalName.isEmpty())
        out << ' ' << command.positionalName << "...";
    out << "\n\n" << command.summary << ".\n\nOptions:\n";
    printOptions(out, command.options + commonOptions());
}

const Command *findCommand(const QList<Command> &commands, const QByteArray &name)
{
    for (const Command &command : commands) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

PlatformServices servicesFor(const ParsedArguments &arguments)
{
    const std::optional<QByteArray> home = arguments.folder("--home");
    const std::optional<QByteArray> systemRoot = arguments.folder("--system-root");

    Locations locations = Locations::forCurrentUser();
    QString preferencesFile = PreferencesStore::defaultFilePath();
    if (home) {
        locations = Locations::at(*home, locations.systemRoot);
        const QByteArray settings = locations.inHome(".config/Nuvrel/Nuvrel.conf");
        preferencesFile = QFile::decodeName(settings);
        // The settings file is opened by a text path; a home that does not
        // survive the round trip would send it somewhere else.
        if (QFile::encodeName(preferencesFile) != settings)
            throw UsageError(QStringLiteral("--home: the folder's path is not valid UTF-8"));
    }
    if (systemRoot) {
        const Locations user = locations;
        locations = Locations::at(locations.home, *systemRoot);
        locations.dataHome = user.dataHome;
        locations.cacheHome = user.cacheHome;
    }
    return PlatformServices::at(locations, preferencesFile);
}

QTextStream *g_passedOverStream = nullptr;

void printPassedOverRoot(const QByteArray &root, const QString &reason)
{
    if (g_passedOverStream)
        *g_passedOverStream << "Passed over " << terminalText(QByteArrayView(root)) << ": " << reason << '\n';
}

// Tells passed-over scan roots on the command's error stream while it runs.
class PassedOverRootsOnStream
{
public:
    explicit PassedOverRootsOnStream(QTextStream &err)
    {
        g_passedOverStream = &err;
        setPassedOverRootHandler(printPassedOverRoot);
    }
    ~PassedOverRootsOnStream()
    {
        setPassedOverRootHandler(nullptr);
        g_passedOverStream = nullptr;
    }
};

int runCommand(const Command &command, const QList<QByteArray> &arguments, QTextStream &out, QTextStream &err)
{
    const PassedOverRootsOnStream passedOver(err);
    const QString prefix = QStringLiteral("nuvrel-cli ") + QString::fromLatin1(command.name) + QStringLiteral(": ");
    try {
        if (arguments.contains("--help")) {
            printCommandHelp(out, command);
            return exitSuccess;
        }
        const ParsedArguments parsed = parseArguments(arguments, command.options + commonOptions(),
                                                      !command.positionalName.isEmpty());
        CommandContext context{servicesFor(parsed), parsed.isSet("--json"), out, err};
        return command.run(context, parsed);
    } catch (const UsageError &error) {
        err << prefix << QString::fromStdString(error.what()) << " (see nuvrel-cli " << command.name << " --help)\n";
        return exitUsage;
    } catch (const std::exception &error) {
        err << prefix << QString::fromStdString(error.what()) << '\n';
        return exitFailure;
    }
}

} // namespace

int runTool(const QList<QByteArray> &arguments, const QList<Command> &commands, QTextStream &out, QTextStream &err)
{
    if (arguments.isEmpty()) {
        err << "nuvrel-cli: missing command (see nuvrel-cli --help)\n";
        return exitUsage;
    }
    const QByteArray &first = arguments.first();
    if (first == "--help" || first == "-h" || first == "help") {
        if (arguments.size() > 1) {
            if (const Command *command = findCommand(commands, arguments.at(1))) {
                printCommandHelp(out, *command);
                return exitSuccess;
            }
        }
        printToolHelp(out, commands);
        return exitSuccess;
    }
    const Command *command = findCommand(commands, first);
    if (!command) {
        err << "nuvrel-cli: unknown command '" << QString::fromUtf8(first) << "' (see nuvrel-cli --help)\n";
        return exitUsage;
    }
    return runCommand(*command, arguments.mid(1), out, err);
}

} // namespace nuvrel::cli
