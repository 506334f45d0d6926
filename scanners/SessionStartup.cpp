#include "platform/ExecutableLookup.h"
#include "scanners/ShellLine.h"
#include "scanners/StartupPlaces.h"

namespace nuvrel {

LineVerdict sessionScriptLine(const QString &line, const Locations &locations)
{
    LineVerdict verdict = shellStartupLine(line, locations);
    if (verdict.remembered && !verdict.program && verdict.category != Category::dynamicLinker)
        verdict.program = shellLineProgram(line, locations, executableSearchPath());
    return verdict;
}

LineVerdict programKeyLine(const QString &line, const QString &key, const Locations &locations)
{
    const QString text = line.trimmed();
    if (text.isEmpty() || text.startsWith(u'#') || text.startsWith(u';'))
        return LineVerdict::skipped();
    LineVerdict verdict;
    const qsizetype equals = text.indexOf(u'=');
    if (equals > 0 && text.first(equals).trimmed() == key)
        verdict.program = shellLineProgram(text.sliced(equals + 1), locations, systemCommandFolders());
    return verdict;
}

void readSessionStartup(PlaceReading &reading)
{
    const Category category = Category::sessionStartup;
    const LineJudge session = [&](const QString &line) { return sessionScriptLine(line, reading.locations()); };
    for (const char *file : {".xprofile", ".xsessionrc", ".xinitrc", ".xsession"}) {
        if (const QByteArray path = reading.inHome(file); !path.isEmpty())
            reading.readLines(category, path, {}, session, true);
    }
    const QByteArray plasmaEnv = reading.inHome(".config/plasma-workspace/env");
    for (const QByteArray &name : reading.names(category, plasmaEnv)) {
        if (name.endsWith(".sh"))
            reading.readLines(category, plasmaEnv + '/' + name, {}, session, true);
    }
    const QByteArray kdeScripts = reading.inHome(".config/autostart-scripts");
    for (const QByteArray &name : reading.names(category, kdeScripts))
        reading.readScript(category, kdeScripts + '/' + name, {}, QStringLiteral("Runs at every login"));

    const LineJudge exec = [&](const QString &line) {
        return programKeyLine(line, QStringLiteral("Exec"), reading.locations());
    };
    const QByteArray dbusServices = reading.inHome(".local/share/dbus-1/services");
    for (const QByteArray &name : reading.names(category, dbusServices)) {
        if (name.endsWith(".service"))
            reading.readLines(category, dbusServices + '/' + name, {}, exec);
    }

    const QByteArray userGenerators = reading.inHome(".config/systemd/user-generators");
    for (const QByteArray &name : reading.names(category, userGenerators))
        reading.readScript(category, userGenerators + '/' + name, {},
                           QStringLiteral("Runs at every login, before any service"));
    for (const char *folder : {"/etc/systemd/system-generators", "/usr/local/lib/systemd/system-generators",
                               "/etc/systemd/user-generators", "/usr/local/lib/systemd/user-generators"}) {
        const QByteArray location(folder);
        const QString reason = location.endsWith("system-generators")
            ? QStringLiteral("Runs as root at every start, before any service")
            : QStringLiteral("Runs at every login, before any service");
        for (const QByteArray &name : reading.names(category, reading.inSystem(location)))
            reading.readScript(category, reading.inSystem(location + '/' + name), location + '/' + name, reason);
    }
}

} // namespace nuvrel
