#include "scanners/AutostartEntries.h"

#include "platform/BoundedFileRead.h"
#include "platform/ExecutableLookup.h"
#include "platform/FileInfo.h"
#include "scanners/DesktopEntry.h"
#include "scanners/ServiceUnit.h"

#include <QSet>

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

// systemd's own search path for ExecStart commands without a folder.
const QList<QByteArray> &unitSearchPath()
{
    static const QList<QByteArray> folders{"/usr/local/sbin", "/usr/local/bin", "/usr/sbin",
                                           "/usr/bin",        "/sbin",           "/bin"};
    return folders;
}

// The two specifiers that matter for a program path of a user unit: %h (the
// home folder) and %%. Others stay as written.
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

void appendDesktopEntries(QList<AutostartEntry> &entries, const QByteArray &folder, const QSet<QByteArray> &overridden,
                          const Locations &locations)
{
    for (const QByteArray &name : entriesEndingWith(folder, ".desktop")) {
        if (overridden.contains(name))
            continue;
        const QByteArray path = folder + '/' + name;
        const std::optional<QByteArray> content = readRegularFile(path, maxAutostartFileBytes);
        const std::optional<DesktopEntry> entry = content ? parseDesktopEntry(*content) : std::nullopt;
        if (!entry || entry->hidden)
            continue;
        AutostartEntry found{path, entry->name.isEmpty() ? displayName(name) : entry->name, std::nullopt};
        if (const std::optional<QString> word = entry->exec ? execProgram(*entry->exec) : std::nullopt)
            found.program = resolvedProgram(*word, executableSearchPath(), locations);
        entries.append(std::move(found));
    }
}

void appendServiceUnits(QList<AutostartEntry> &entries, const QByteArray &folder, bool userUnits,
                        const Locations &locations)
{
    for (const QByteArray &name : entriesEndingWith(folder, ".service")) {
        const QByteArray path = folder + '/' + name;
        const std::optional<QByteArray> content = readRegularFile(path, maxAutostartFileBytes);
        const std::optional<ServiceUnit> unit = content ? parseServiceUnit(*content) : std::nullopt;
        if (!unit)
            continue;
        AutostartEntry found{path, displayName(name), std::nullopt};
        if (unit->program) {
            const QString word =
                userUnits ? withSpecifiers(*unit->program, QString::fromUtf8(locations.home)) : *unit->program;
            found.program = resolvedProgram(word, unitSearchPath(), locations);
        }
        entries.append(std::move(found));
    }
}

} // namespace

QList<AutostartEntry> autostartEntries(const Locations &locations)
{
    QList<AutostartEntry> entries;
    const QByteArray userAutostart = inHomeFolder(locations, ".config/autostart");
    appendDesktopEntries(entries, userAutostart, {}, locations);
    // A user entry replaces the system entry of the same file name, which is
    // how a user turns a system-wide one off.
    const QList<QByteArray> userNames = entriesEndingWith(userAutostart, ".desktop");
    appendDesktopEntries(entries, locations.inSystem("/etc/xdg/autostart"),
                         QSet<QByteArray>(userNames.begin(), userNames.end()), locations);
    appendServiceUnits(entries, inHomeFolder(locations, ".config/systemd/user"), true, locations);
    appendServiceUnits(entries, locations.inSystem("/etc/systemd/system"), false, locations);
    return entries;
}

} // namespace nuvrel
