#include "scanners/FirefoxProfiles.h"

#include "platform/BoundedFileRead.h"
#include "platform/FileInfo.h"
#include "scanners/ConfigText.h"

#include <QSet>

namespace nuvrel {
namespace {

constexpr qint64 kIniLimit = 1024 * 1024;

// The folders an ini file names: the Path of each section whose name starts
// with sectionPrefix (with its IsRelative), or the Default of every section
// when sectionPrefix is empty.
QList<QByteArray> namedFolders(const QByteArray &firefoxFolder, const QByteArray &iniName, QStringView sectionPrefix,
                               const Locations &locations)
{
    QList<QByteArray> folders;
    const std::optional<QByteArray> bytes = readRegularFile(firefoxFolder + '/' + iniName, kIniLimit);
    if (!bytes)
        return folders;
    const QString text = configText(*bytes);
    const bool byDefault = sectionPrefix.isEmpty();
    bool inSection = false;
    QString path;
    bool relative = true;
    const auto finishSection = [&] {
        const QByteArray bytes = path.toUtf8();
        // A relative path must stay inside the Firefox folder.
        if (inSection && relative && !bytes.isEmpty() && !bytes.startsWith('/') && !bytes.split('/').contains(".."))
            folders.append(firefoxFolder + '/' + bytes);
        else if (inSection && !relative && bytes.startsWith('/'))
            folders.append(locations.inSystem(bytes));
        path.clear();
        relative = true;
    };
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            finishSection();
            inSection = byDefault || line.sliced(1).startsWith(sectionPrefix);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QStringView key = line.first(equals).trimmed();
        const QStringView value = line.sliced(equals + 1).trimmed();
        if (key == (byDefault ? u"Default" : u"Path"))
            path = value.toString();
        else if (key == u"IsRelative" && !byDefault)
            relative = value != u"0";
    }
    finishSection();
    return folders;
}

} // namespace

QList<QByteArray> firefoxFolders(const Locations &locations)
{
    const QByteArray flatpak = locations.inHome(".var/app/org.mozilla.firefox");
    QList<QByteArray> folders;
    for (const QByteArray &folder : {locations.inHome(".mozilla/firefox"), locations.configHome + "/mozilla/firefox",
                                     flatpak + "/.mozilla/firefox", flatpak + "/config/mozilla/firefox"}) {
        if (isDirectoryPath(folder) && !folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

QList<QByteArray> firefoxProfileFolders(const QByteArray &firefoxFolder, const Locations &locations)
{
    QList<QByteArray> profiles = namedFolders(firefoxFolder, "profiles.ini", u"Profile", locations);
    if (profiles.isEmpty()) {
        for (const QByteArray &name : directoryChildren(firefoxFolder)) {
            if (isDirectoryPath(firefoxFolder + '/' + name))
                profiles.append(firefoxFolder + '/' + name);
        }
    } else {
        profiles += namedFolders(firefoxFolder, "installs.ini", {}, locations);
    }
    QSet<QByteArray> seen;
    profiles.removeIf([&](const QByteArray &profile) {
        if (seen.contains(profile) || !isDirectoryPath(profile))
            return true;
        seen.insert(profile);
        return false;
    });
    return profiles;
}

} // namespace nuvrel
