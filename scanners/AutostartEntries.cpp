#include "scanners/AutostartEntries.h"

#include "platform/BoundedFileRead.h"
#include "platform/ExecutableLookup.h"
#include "platform/FileInfo.h"
#include "scanners/DesktopEntry.h"
#include "scanners/LaunchCommand.h"
#include "scanners/ServiceUnit.h"

#include <QSet>
#include <algorithm>

namespace nuvrel {
namespace {

QByteArray inHomeFolder(const Locations &locations, const QByteArray &relative)
{
    return locations.home.isEmpty() ? QByteArray() : locations.inHome(relative);
}

QList<QByteArray> entriesEndingWith(const QByteArray &folder, const char *suffix)
{
    QList<QByteArray> names;
    if (folder.isEmpty())
        return names;
    for (const QByteArray &name : directoryChildren(folder)) {
        if (name.endsWith(suffix))
            names.append(name);
    }
    return names;
}

// A command word as the program it starts: a path stays as it is, a bare
// name is looked up in folders.
QString resolvedProgram(const QString &word, const QList<QByteArray> &folders, const Locations &locations)
{
    if (word.contains(u'/'))
        return word;
    const QByteArray found = locateCommand(word.toUtf8(), folders, locations);
    return found.isEmpty() ? word : QString::fromUtf8(found);
}

// Where `flatpak run ID` finds the application: the user's installation
// first, then the system's.
QString flatpakProgram(const QString &application, const Locations &locations)
{
    const QByteArray id = application.toUtf8();
    if (!locations.dataHome.isEmpty()) {
        const QByteArray user = locations.dataHome + "/flatpak/exports/bin/" + id;
        if (pathExists(locations.inSystem(user)))
            return QString::fromUtf8(user);
    }
    return QStringLiteral("/var/lib/flatpak/exports/bin/") + application;
}

// A shell puts the home folder in place of a leading ~ or $HOME; a script
// hidden there is named by where it really is.
QString withShellHome(const QString &word, const QString &home)
{
    if (home.isEmpty())
        return word;
    for (const QLatin1String prefix : {QLatin1String("~"), QLatin1String("$HOME"), QLatin1String("${HOME}")}) {
        if (word == prefix)
            return home;
        if (word.startsWith(prefix + u'/'))
            return home + word.sliced(prefix.size());
    }
    return word;
}

// shellHome: the home folder of the user the program runs as, where a
// shell would fill it in; empty where it is not known.
std::optional<QString> programOf(const std::optional<QStringList> &command, const QList<QByteArray> &folders,
                                 const Locations &locations, const QString &shellHome)
{
    const std::optional<LaunchedProgram> launched = command ? launchedProgram(*command) : std::nullopt;
    if (!launched)
        return std::nullopt;
    if (launched->flatpakApplication)
        return flatpakProgram(*launched->flatpakApplication, locations);
    const QString program = launched->inShellString ? withShellHome(launched->program, shellHome) : launched->program;
    return resolvedProgram(program, folders, locations);
}

// systemd's own search path for ExecStart commands without a folder.
const QList<QByteArray> &unitSearchPath()
{
    static const QList<QByteArray> folders{"/usr/local/sbin", "/usr/local/bin", "/usr/sbin",
                                           "/usr/bin",        "/sbin",          "/bin"};
    return folders;
}

// Where systemd finds a unit that a drop-in of ours changes, after our
// own folder.
QList<QByteArray> vendorUnitFolders(bool userUnits)
{
    if (userUnits)
        return {"/etc/systemd/user", "/run/systemd/user", "/usr/local/lib/systemd/user", "/usr/lib/systemd/user"};
    return {"/run/systemd/system", "/usr/local/lib/systemd/system", "/usr/lib/systemd/system", "/lib/systemd/system"};
}

// The two specifiers that matter for a command of a user unit: %h (the home
// folder) and %%. Others stay as written.
QString withSpecifiers(const QString &word, const QString &home)
{
    QString result;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i] == u'%' && i + 1 < word.size() && (word[i + 1] == u'h' || word[i + 1] == u'%')) {
            result += word[i + 1] == u'h' ? home : QStringLiteral("%");
            ++i;
        } else {
            result += word[i];
        }
    }
    return result;
}

QString problemText(FileReadProblem problem)
{
    switch (problem) {
    case FileReadProblem::notRegularFile:
        return QStringLiteral("not a regular file");
    case FileReadProblem::tooLarge:
        return QStringLiteral("larger than %1 MB").arg(maxAutostartFileBytes / (1024 * 1024));
    default:
        return QStringLiteral("cannot be read");
    }
}

// Links to nothing, masks and folders start nothing; anything else that
// cannot be read is reported.
bool startsNothing(FileReadProblem problem)
{
    return problem == FileReadProblem::missing || problem == FileReadProblem::nullDevice
        || problem == FileReadProblem::folder;
}

class UnitReader
{
public:
    UnitReader(QList<AutostartEntry> &entries, bool userUnits, const Locations &locations)
        : m_entries(entries), m_userUnits(userUnits), m_locations(locations)
    {}

    void readFolder(const QByteArray &folder)
    {
        if (folder.isEmpty())
            return;
        QList<QByteArray> names = entriesEndingWith(folder, ".service");
        const QSet<QByteArray> unitFiles(names.begin(), names.end());
        for (const QByteArray &dropIns : entriesEndingWith(folder, ".service.d")) {
            const QByteArray name = dropIns.chopped(2);
            if (!unitFiles.contains(name))
                names.append(name);
        }
        for (const QByteArray &name : names)
            readUnit(folder, name, unitFiles.contains(name));
        for (const QByteArray &wants : entriesEndingWith(folder, ".wants")) {
            for (const QByteArray &name : entriesEndingWith(folder + '/' + wants, ".service")) {
                const QByteArray link = folder + '/' + wants + '/' + name;
                const std::optional<FileInfo> info = fileInfo(link);
                if (!m_seen.contains(name) && info && info->type == EntryType::symlink)
                    readLinkedUnit(link, name);
            }
        }
    }

private:
    void readUnit(const QByteArray &folder, const QByteArray &name, bool hasFile)
    {
        QByteArray path = folder + '/' + name;
        // Seen even when masked: a .wants link to it starts nothing either.
        m_seen.insert(name);
        ServiceUnit unit;
        if (hasFile) {
            std::optional<ServiceUnit> own = readUnitFile(path, name, {});
            if (!own)
                return;
            unit = std::move(*own);
        } else if (std::optional<ServiceUnit> vendor = vendorUnit(name)) {
            unit = std::move(*vendor);
        }
        bool changed = hasFile;
        QList<QByteArray> dropIns = entriesEndingWith(path + ".d", ".conf");
        std::sort(dropIns.begin(), dropIns.end());
        for (const QByteArray &dropIn : dropIns) {
            const QByteArray dropInPath = path + ".d/" + dropIn;
            const QStringList before = unit.execStart;
            std::optional<ServiceUnit> applied = readUnitFile(dropInPath, name, unit);
            if (!applied)
                continue;
            unit = std::move(*applied);
            // The finding is the file that set what runs.
            if (unit.execStart != before) {
                path = dropInPath;
                changed = true;
            }
        }
        if (changed)
            append(path, name, unit);
    }

    void readLinkedUnit(const QByteArray &link, const QByteArray &name)
    {
        m_seen.insert(name);
        if (std::optional<ServiceUnit> unit = readUnitFile(link, name, {}))
            append(link, name, *unit);
    }

    // The unit as read on top of before; nothing when it starts nothing or
    // could not be read (then it is reported).
    std::optional<ServiceUnit> readUnitFile(const QByteArray &path, const QByteArray &name, ServiceUnit before)
    {
        FileReadProblem readProblem{};
        const std::optional<QByteArray> content = readRegularFile(path, maxAutostartFileBytes, &readProblem);
        if (!content) {
            if (!startsNothing(readProblem))
                m_entries.append({path, displayName(name), std::nullopt, {}, problemText(readProblem)});
            return std::nullopt;
        }
        // An empty unit file masks the unit, as a link to /dev/null does.
        if (content->isEmpty())
            return std::nullopt;
        QString problem;
        std::optional<ServiceUnit> unit = parseServiceUnit(*content, std::move(before), &problem);
        if (!unit)
            m_entries.append({path, displayName(name), std::nullopt, {}, problem});
        return unit;
    }

    std::optional<ServiceUnit> vendorUnit(const QByteArray &name) const
    {
        for (const QByteArray &folder : vendorUnitFolders(m_userUnits)) {
            const std::optional<QByteArray> content = readRegularFile(m_locations.inSystem(folder + '/' + name),
                                                                      maxAutostartFileBytes);
            if (content)
                return parseServiceUnit(*content);
        }
        return std::nullopt;
    }

    void append(const QByteArray &path, const QByteArray &name, const ServiceUnit &unit)
    {
        std::optional<QStringList> command = unit.firstCommand();
        if (command && m_userUnits) {
            const QString home = QString::fromUtf8(m_locations.home);
            for (QString &word : *command)
                word = withSpecifiers(word, home);
        }
        // A system service runs as whichever user it names, whose home is
        // not known here.
        const QString shellHome = m_userUnits ? QString::fromUtf8(m_locations.home) : QString();
        m_entries.append({path, displayName(name), programOf(command, unitSearchPath(), m_locations, shellHome),
                          command.value_or(QStringList()), std::nullopt});
    }

    QList<AutostartEntry> &m_entries;
    const bool m_userUnits;
    const Locations &m_locations;
    QSet<QByteArray> m_seen;
};

void appendDesktopEntries(QList<AutostartEntry> &entries, const QByteArray &folder, const QSet<QByteArray> &overridden,
                          const QStringList &desktops, const Locations &locations)
{
    for (const QByteArray &name : entriesEndingWith(folder, ".desktop")) {
        if (overridden.contains(name))
            continue;
        const QByteArray path = folder + '/' + name;
        FileReadProblem readProblem{};
        const std::optional<QByteArray> content = readRegularFile(path, maxAutostartFileBytes, &readProblem);
        if (!content) {
            if (!startsNothing(readProblem))
                entries.append({path, displayName(name), std::nullopt, {}, problemText(readProblem)});
            continue;
        }
        QString problem;
        const std::optional<DesktopEntry> entry = parseDesktopEntry(*content, &problem);
        if (!entry) {
            entries.append({path, displayName(name), std::nullopt, {}, problem});
            continue;
        }
        if (!entry->startsIn(desktops))
            continue;
        AutostartEntry found{
            path, entry->name.isEmpty() ? displayName(name) : entry->name, std::nullopt, {}, std::nullopt};
        if (entry->exec) {
            const std::optional<QStringList> command = execArguments(*entry->exec);
            found.program = programOf(command, executableSearchPath(), locations, QString::fromUtf8(locations.home));
            found.command = command.value_or(QStringList());
        }
        entries.append(std::move(found));
    }
}

} // namespace

QList<AutostartEntry> autostartEntries(const Locations &locations, const QStringList &desktops)
{
    QList<AutostartEntry> entries;
    const QByteArray userAutostart = inHomeFolder(locations, ".config/autostart");
    appendDesktopEntries(entries, userAutostart, {}, desktops, locations);
    // A user entry replaces the system entry of the same file name, which is
    // how a user turns a system-wide one off.
    const QList<QByteArray> userNames = entriesEndingWith(userAutostart, ".desktop");
    appendDesktopEntries(entries, locations.inSystem("/etc/xdg/autostart"),
                         QSet<QByteArray>(userNames.begin(), userNames.end()), desktops, locations);
    UnitReader(entries, true, locations).readFolder(inHomeFolder(locations, ".config/systemd/user"));
    UnitReader(entries, false, locations).readFolder(locations.inSystem("/etc/systemd/system"));
    return entries;
}

} // namespace nuvrel
