#include "scanners/FirefoxExtensions.h"

#include "platform/FileInfo.h"
#include "platform/JsonFile.h"
#include "scanners/FirefoxProfiles.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace nuvrel {
namespace {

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
    for (const QByteArray &profile : firefoxProfileFolders(firefoxFolder, locations))
        appendProfileExtensions(found, profile);
    return found;
}

} // namespace nuvrel
