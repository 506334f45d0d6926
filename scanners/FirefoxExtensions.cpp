#include "scanners/FirefoxExtensions.h"

#include "platform/BoundedFileRead.h"
#include "platform/FileInfo.h"
#include "platform/JsonFile.h"
#include "scanners/ConfigText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace nuvrel {
namespace {

constexpr qint64 maxProfilesIniBytes = 1024 * 1024;

// The profile folders that profiles.ini names, in its order.
QList<QByteArray> listedProfiles(const QByteArray &firefoxFolder, const Locations &locations)
{
    QList<QByteArray> profiles;
    const std::optional<QByteArray> bytes = readRegularFile(firefoxFolder + "/profiles.ini", maxProfilesIniBytes);
    if (!bytes)
        return profiles;
    const QString text = configText(*bytes);

    bool inProfile = false;
    QString path;
    bool relative = true;
    const auto finishSection = [&] {
        const QByteArray bytes = path.toUtf8();
        // A relative path must stay inside the Firefox folder.
        if (inProfile && relative && !bytes.isEmpty() && !bytes.startsWith('/') && !bytes.split('/').contains(".."))
            profiles.append(firefoxFolder + '/' + bytes);
        else if (inProfile && !relative && bytes.startsWith('/'))
            profiles.append(locations.inSystem(bytes));
        path.clear();
        relative = true;
    };
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            finishSection();
            inProfile = line.startsWith(u"[Profile");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QStringView key = line.first(equals).trimmed();
        const QStringView value = line.sliced(equals + 1).trimmed();
        if (key == u"Path")
            path = value.toString();
        else if (key == u"IsRelative")
            relative = value != u"0";
    }
    finishSection();
    return profiles;
}

QList<QByteArray> profileFolders(const QByteArray &firefoxFolder, const Locations &locations)
{
    QList<QByteArray> profiles = listedProfiles(firefoxFolder, locations);
    if (profiles.isEmpty()) {
        for (const QByteArray &name : directoryChildren(firefoxFolder)) {
            if (isDirectoryPath(firefoxFolder + '/' + name))
                profiles.append(firefoxFolder + '/' + name);
        }
    }
    QSet<QByteArray> seen;
    profiles.removeIf([&](const QByteArray &profile) {
        if (seen.contains(profile))
            return true;
        seen.insert(profile);
        return false;
    });
    return profiles;
}

QString stringField(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

void appendProfileExtensions(QList<InstalledExtension> &found, const QByteArray &profile)
{
    const QByteArray extensions = profile + "/extensions";
    const std::optional<QJsonObject> registry = readJsonObject(profile + "/extensions.json");
    const QJsonValue addons = registry ? registry->value(QLatin1String("addons")) : QJsonValue();
    if (!addons.isArray()) {
        for (const QByteArray &entry : directoryChildren(extensions))
            found.append({extensions + '/' + entry, displayName(entry)});
        return;
    }

    QSet<QByteArray> registered;
    for (const QJsonValue &value : addons.toArray()) {
        const QJsonObject addon = value.toObject();
        const QByteArray id = stringField(addon, QLatin1String("id")).toUtf8();
        // The id names a file in extensions/: never a path elsewhere, nor
        // one that cannot exist (a NUL byte would end it early).
        if (id.isEmpty() || id.contains('/') || id.contains('\0') || id == "." || id == "..")
            continue;
        registered.insert(id + ".xpi");
        registered.insert(id);
        if (stringField(addon, QLatin1String("location")) != QLatin1String("app-profile")
            || stringField(addon, QLatin1String("type")) != QLatin1String("extension"))
            continue;
        QByteArray path = extensions + '/' + id + ".xpi";
        if (!pathExists(path))
            path = extensions + '/' + id;
        if (!pathExists(path))
            continue;
        const QJsonObject defaultLocale = addon.value(QLatin1String("defaultLocale")).toObject();
        const QString localName = stringField(defaultLocale, QLatin1String("name"));
        found.append({path, localName.isEmpty() ? QString::fromUtf8(id) : localName});
    }
    for (const QByteArray &entry : directoryChildren(extensions)) {
        if (entry.endsWith(".xpi") && !registered.contains(entry))
            found.append({extensions + '/' + entry, displayName(entry)});
    }
}

} // namespace

QList<InstalledExtension> firefoxExtensions(const QByteArray &firefoxFolder, const Locations &locations)
{
    QList<InstalledExtension> found;
    if (firefoxFolder.isEmpty())
        return found;
    for (const QByteArray &profile : profileFolders(firefoxFolder, locations))
        appendProfileExtensions(found, profile);
    return found;
}

} // namespace nuvrel
