#include "platform/BoundedFileRead.h"
#include "platform/ExecutableLookup.h"
#include "platform/FileInfo.h"
#include "scanners/ShellLine.h"
#include "scanners/StartupPlaces.h"

#include <QHash>
#include <QRegularExpression>

namespace nuvrel {
namespace {

constexpr qint64 maxModulesDepBytes = 16 * 1024 * 1024;

bool isBlankOrComment(const QString &text)
{
    return text.isEmpty() || text.startsWith(u'#');
}

// A udev rule runs a program with RUN, PROGRAM or IMPORT{program}; a bare
// name is udev's own helper.
LineVerdict udevLine(const QString &line, const Locations &locations)
{
    static const QRegularExpression run(
        QStringLiteral("\\b(RUN(\\{program\\})?|PROGRAM|IMPORT\\{program\\})\\s*\\+?=\\s*\"([^\"]*)\""));
    const QString text = line.trimmed();
    if (isBlankOrComment(text))
        return LineVerdict::skipped();
    LineVerdict verdict;
    const QRegularExpressionMatch match = run.match(text);
    if (!match.hasMatch())
        return verdict;
    const QString command = match.captured(3);
    verdict.issues = shellCodeIssues(command);
    if (!verdict.issues.isEmpty())
        verdict.level = SafetyLevel::caution;
    verdict.program = shellLineProgram(command, locations, {"/usr/lib/udev", "/lib/udev"});
    return verdict;
}

// APT's hooks: the quoted commands inside a Pre-Invoke, Post-Invoke or
// *-Install-Pkgs block, which APT runs as root through sh -c.
class AptHooks
{
public:
    explicit AptHooks(const Locations &locations) : m_locations(locations) {}

    LineVerdict operator()(const QString &line)
    {
        static const QRegularExpression hook(
            QStringLiteral("(Pre|Post)-Invoke(-Success|-Failure)?|(Pre|Post)-Install-Pkgs"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
        const QString text = line.trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1String("//")) || text.startsWith(u'#'))
            return LineVerdict::skipped();
        if (hook.match(text).hasMatch())
            m_inHook = true;
        LineVerdict verdict;
        if (m_inHook) {
            for (QRegularExpressionMatchIterator it = quoted.globalMatch(text); it.hasNext();) {
                const QString command = it.next().captured(1);
                const QStringList issues = shellCodeIssues(command);
                verdict.issues += issues;
                if (!issues.isEmpty())
                    verdict.level = SafetyLevel::caution;
                if (!verdict.program)
                    verdict.program = shellLineProgram(command, m_locations, systemCommandFolders());
            }
        }
        if (text.contains(u'}'))
            m_inHook = false;
        return verdict;
    }

private:
    const Locations &m_locations;
    bool m_inHook = false;
};

// Kernel modules loaded at boot, by name: where each is, from the
// modules.dep of every installed kernel.
class KernelModules
{
public:
    explicit KernelModules(PlaceReading &reading) : m_reading(reading) {}

    LineVerdict operator()(const QString &line)
    {
        const QString text = line.trimmed();
        if (isBlankOrComment(text) || text.startsWith(u';'))
            return LineVerdict::skipped();
        LineVerdict verdict;
        const QByteArray module = normalized(text.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0).toUtf8());
        const QByteArray location = files().value(module);
        if (location.isEmpty())
            return verdict; // no such module: nothing is loaded
        verdict.program = QString::fromUtf8(location);
        verdict.unpackagedIssue = QStringLiteral("Kernel module that no package ships");
        verdict.missingProgramIsHarmless = true;
        return verdict;
    }

private:
    static QByteArray normalized(QByteArray name)
    {
        for (const char *suffix : {".xz", ".zst", ".gz"}) {
            if (name.endsWith(suffix))
                name.chop(qsizetype(qstrlen(suffix)));
        }
        if (name.endsWith(".ko"))
            name.chop(3);
        return name.replace('-', '_');
    }

    const QHash<QByteArray, QByteArray> &files()
    {
        if (m_loaded)
            return m_files;
        m_loaded = true;
        for (const QByteArray &folder : {QByteArray("/lib/modules"), QByteArray("/usr/lib/modules")}) {
            for (const QByteArray &release : directoryChildren(m_reading.inSystem(folder))) {
                const QByteArray base = folder + '/' + release + '/';
                const std::optional<QByteArray> dep = readRegularFile(m_reading.inSystem(base + "modules.dep"),
                                                                      maxModulesDepBytes);
                for (const QByteArray &line : dep ? dep->split('\n') : QList<QByteArray>()) {
                    const QByteArray file = line.left(line.indexOf(':'));
                    const QByteArray name = normalized(fileName(file));
                    if (!file.isEmpty() && !m_files.contains(name))
                        m_files.insert(name, file.startsWith('/') ? file : base + file);
                }
            }
        }
        return m_files;
    }

    PlaceReading &m_reading;
    bool m_loaded = false;
    QHash<QByteArray, QByteArray> m_files;
};

LineVerdict dbusConfigLine(const QString &line)
{
    const QString text = line.trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1String("<!--")))
        return LineVerdict::skipped();
    for (const QLatin1String element :
         {QLatin1String("<servicedir"), QLatin1String("<includedir"), QLatin1String("<servicehelper")}) {
        if (text.contains(element))
            return LineVerdict::raising(QStringLiteral("Changes where D-Bus finds the services it starts"));
    }
    return {};
}

void readFolderLines(PlaceReading &reading, const QByteArray &location, const char *suffix, const LineJudge &judge)
{
    for (const QByteArray &name : reading.names(Category::systemHook, reading.inSystem(location))) {
        if (name.endsWith(suffix))
            reading.readLines(Category::systemHook, reading.inSystem(location + '/' + name), location + '/' + name,
                              judge);
    }
}

void readFolderScripts(PlaceReading &reading, const QByteArray &location, const QString &reason)
{
    for (const QByteArray &name : reading.names(Category::systemHook, reading.inSystem(location))) {
        const QByteArray path = reading.inSystem(location + '/' + name);
        if (!isDirectoryPath(path))
            reading.readScript(Category::systemHook, path, location + '/' + name, reason);
    }
}

} // namespace

void readSystemHooks(PlaceReading &reading)
{
    const Category category = Category::systemHook;
    const Locations &locations = reading.locations();
    readFolderLines(reading, "/etc/udev/rules.d", ".rules",
                    [&](const QString &line) { return udevLine(line, locations); });

    // systemd starts rc.local only when it may be run.
    if (const QByteArray rcLocal = reading.inSystem("/etc/rc.local"); isExecutableFile(rcLocal))
        reading.readLines(
            category, rcLocal, "/etc/rc.local", [&](const QString &line) { return sessionScriptLine(line, locations); },
            true);

    readFolderScripts(reading, "/etc/update-motd.d", QStringLiteral("Runs as root at every login"));

    for (const QByteArray &name : reading.names(category, reading.inSystem("/etc/apt/apt.conf.d"))) {
        const QByteArray location = "/etc/apt/apt.conf.d/" + name;
        AptHooks hooks(locations);
        reading.readLines(category, reading.inSystem(location), location, std::ref(hooks));
    }

    const QString networkReason = QStringLiteral("Runs as root when the network changes");
    for (const char *folder :
         {"/etc/NetworkManager/dispatcher.d", "/etc/NetworkManager/dispatcher.d/pre-up.d",
          "/etc/NetworkManager/dispatcher.d/pre-down.d", "/etc/NetworkManager/dispatcher.d/no-wait.d"})
        readFolderScripts(reading, folder, networkReason);

    const LineJudge exec = [&](const QString &line) { return programKeyLine(line, QStringLiteral("Exec"), locations); };
    for (const char *folder : {"/usr/share/dbus-1/system-services", "/usr/local/share/dbus-1/system-services",
                               "/usr/share/dbus-1/services", "/usr/local/share/dbus-1/services"})
        readFolderLines(reading, folder, ".service", exec);
    for (const char *file : {"/etc/dbus-1/system-local.conf", "/etc/dbus-1/session-local.conf"})
        reading.readLines(category, reading.inSystem(file), file, dbusConfigLine);
    readFolderLines(reading, "/etc/dbus-1/system.d", ".conf", dbusConfigLine);
    readFolderLines(reading, "/etc/dbus-1/session.d", ".conf", dbusConfigLine);

    KernelModules modules(reading);
    reading.readLines(category, reading.inSystem("/etc/modules"), "/etc/modules", std::ref(modules));
    readFolderLines(reading, "/etc/modules-load.d", ".conf", std::ref(modules));
}

} // namespace nuvrel
