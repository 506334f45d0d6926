#include "scanners/ApplicationNames.h"

#include "platform/BoundedFileRead.h"
#include "platform/FileInfo.h"
#include "scanners/DesktopEntry.h"

#include <algorithm>

namespace nuvrel {
namespace {

constexpr qint64 kDesktopEntryLimit = 1024 * 1024;

// Launchers that run the application named further on: their name says
// nothing of it.
bool isLauncher(const QString &program)
{
    return program == u"flatpak" || program == u"env" || program == u"sh" || program == u"bash";
}

} // namespace

ApplicationNames::ApplicationNames(const Locations &locations)
{
    // Earlier folders win: the user's own entries over the system's.
    const QList<QByteArray> folders{
        locations.dataHome + "/applications",
        locations.dataHome + "/flatpak/exports/share/applications",
        locations.inSystem("/var/lib/flatpak/exports/share/applications"),
        locations.inSystem("/usr/local/share/applications"),
        locations.inSystem("/usr/share/applications"),
    };
    for (const QByteArray &folder : folders) {
        QList<QByteArray> names = directoryChildren(folder);
        std::sort(names.begin(), names.end());
        for (const QByteArray &name : names) {
            if (!name.endsWith(".desktop"))
                continue;
            const QByteArray path = folder + '/' + name;
            const std::optional<FileInfo> info = fileInfo(path);
            if (!info || !info->isRegular())
                continue;
            if (const std::optional<QByteArray> bytes = readRegularFile(path, kDesktopEntryLimit))
                add(name.chopped(8), *bytes);
        }
    }
}

void ApplicationNames::add(const QByteArray &id, const QByteArray &bytes)
{
    const std::optional<DesktopEntry> entry = parseDesktopEntry(bytes);
    if (!entry || entry->hidden || entry->type != u"Application" || entry->name.isEmpty())
        return;
    const KnownApplication application{entry->name, entry->icon};
    const QString key = QString::fromUtf8(id).toLower();
    m_byId.insert(key, application);
    if (!entry->startupWmClass.isEmpty())
        m_byWindowClass.insert(entry->startupWmClass.toLower(), application);
    if (entry->exec) {
        if (const std::optional<QStringList> arguments = execArguments(*entry->exec)) {
            const QString program = arguments->first().section(u'/', -1).toLower();
            if (!isLauncher(program))
                m_byProgram.insert(program, application);
        }
    }
    if (key.count(u'.') >= 2)
        m_byIdTail.insert(key.section(u'.', -1), application);
}

std::optional<KnownApplication> ApplicationNames::find(const QByteArray &folderName) const
{
    const QString key = QString::fromUtf8(folderName).toLower();
    for (const QHash<QString, KnownApplication> *table : {&m_byId, &m_byWindowClass, &m_byProgram, &m_byIdTail}) {
        const auto found = table->constFind(key);
        if (found != table->cend())
            return *found;
    }
    return std::nullopt;
}

std::optional<KnownApplication> ApplicationNames::findAny(const QList<QByteArray> &ids) const
{
    for (const QByteArray &id : ids) {
        const auto found = m_byId.constFind(QString::fromUtf8(id).toLower());
        if (found != m_byId.cend())
            return *found;
    }
    return std::nullopt;
}

} // namespace nuvrel
