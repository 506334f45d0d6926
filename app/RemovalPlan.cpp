#include "app/RemovalPlan.h"

#include "app/JsonPath.h"
#include "platform/FileInfo.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace nuvrel {
namespace {

const QString kFormat = QStringLiteral("nuvrel-plan");

QString typeName(EntryType type)
{
    switch (type) {
    case EntryType::regular:
        return QStringLiteral("file");
    case EntryType::directory:
        return QStringLiteral("folder");
    case EntryType::symlink:
        return QStringLiteral("link");
    case EntryType::other:
        break;
    }
    return QStringLiteral("other");
}

std::optional<EntryType> typeFromName(const QString &name)
{
    for (EntryType type : {EntryType::regular, EntryType::directory, EntryType::symlink, EntryType::other}) {
        if (typeName(type) == name)
            return type;
    }
    return std::nullopt;
}

// Numbers as JSON keeps them exactly: device and inode numbers and
// nanosecond times need all 64 bits, more than a double holds, so they are
// written as decimal text.
QJsonValue exact(qint64 value)
{
    return QString::number(value);
}

std::optional<qint64> readExact(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isDouble() && value.toDouble() == double(qint64(value.toDouble())))
        return qint64(value.toDouble());
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toString().toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

QJsonObject identityToJson(const FileIdentity &identity)
{
    QJsonObject object;
    object.insert(QStringLiteral("device"), exact(qint64(identity.device)));
    object.insert(QStringLiteral("inode"), exact(qint64(identity.inode)));
    object.insert(QStringLiteral("type"), typeName(identity.type));
    object.insert(QStringLiteral("owner"), exact(identity.owner));
    object.insert(QStringLiteral("size"), exact(identity.size));
    object.insert(QStringLiteral("modifiedNs"), exact(identity.modifiedNs));
    if (identity.changedNs != 0)
        object.insert(QStringLiteral("changedNs"), exact(identity.changedNs));
    return object;
}

std::optional<FileIdentity> identityFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto device = readExact(object, QStringLiteral("device"));
    const auto inode = readExact(object, QStringLiteral("inode"));
    const auto owner = readExact(object, QStringLiteral("owner"));
    const auto size = readExact(object, QStringLiteral("size"));
    const auto modified = readExact(object, QStringLiteral("modifiedNs"));
    const auto type = typeFromName(object.value(QStringLiteral("type")).toString());
    // Plans written before the change time was kept have none.
    const auto changed = object.contains(QStringLiteral("changedNs")) ? readExact(object, QStringLiteral("changedNs"))
                                                                      : std::optional<qint64>(0);
    if (!device || !inode || !owner || !size || !modified || !type || !changed)
        return std::nullopt;
    return FileIdentity{dev_t(*device), ino_t(*inode), *type, uid_t(*owner), *size, *modified, *changed};
}

QJsonObject inUseCheckToJson(const InUseCheck &check)
{
    QJsonArray locks;
    for (const QByteArray &lock : check.lockLinks) {
        QJsonObject path;
        insertPath(path, QStringLiteral("path"), lock);
        locks.append(path);
    }
    QJsonObject object;
    object.insert(QStringLiteral("application"), check.application);
    object.insert(QStringLiteral("lockLinks"), locks);
    return object;
}

std::optional<InUseCheck> inUseCheckFromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue application = object.value(QStringLiteral("application"));
    const QJsonValue locks = object.value(QStringLiteral("lockLinks"));
    if (!value.isObject() || !application.isString() || !locks.isArray())
        return std::nullopt;
    InUseCheck check{application.toString(), {}};
    for (const QJsonValue &lock : locks.toArray()) {
        const std::optional<QByteArray> path = readPath(lock.toObject(), QStringLiteral("path"));
        if (!path || !path->startsWith('/'))
            return std::nullopt;
        check.lockLinks.append(*path);
    }
    return check;
}

std::optional<PlanEntry> entryFromJson(const QJsonValue &value, QString &error)
{
    const QJsonObject object = value.toObject();
    PlanEntry entry;
    const QString action = object.value(QStringLiteral("action")).toString();
    if (action == actionName(PlanEntry::Action::remove)) {
        entry.action = PlanEntry::Action::remove;
    } else if (action == actionName(PlanEntry::Action::trash)) {
        entry.action = PlanEntry::Action::trash;
    } else {
        error = QStringLiteral("unknown action \"%1\"").arg(action);
        return std::nullopt;
    }
    const std::optional<QByteArray> path = readPath(object, QStringLiteral("path"));
    const std::optional<QByteArray> root = readPath(object, QStringLiteral("scanRoot"));
    if (!path || !path->startsWith('/') || !root || !root->startsWith('/')) {
        error = QStringLiteral("an entry without an absolute path and scan root");
        return std::nullopt;
    }
    const std::optional<FileIdentity> identity = identityFromJson(object.value(QStringLiteral("identity")));
    if (!identity) {
        error = QStringLiteral("an entry without its identity: %1").arg(displayName(*path));
        return std::nullopt;
    }
    entry.path = *path;
    entry.scanRoot = *root;
    entry.identity = *identity;
    entry.size = readExact(object, QStringLiteral("size")).value_or(identity->size);
    entry.name = object.value(QStringLiteral("name")).toString(displayName(fileName(*path)));
    if (object.contains(QStringLiteral("keptCopy"))) {
        const QJsonObject kept = object.value(QStringLiteral("keptCopy")).toObject();
        entry.keptCopy = readPath(kept, QStringLiteral("path"));
        entry.keptCopyIdentity = identityFromJson(kept.value(QStringLiteral("identity")));
        if (!entry.keptCopy || !entry.keptCopyIdentity) {
            error = QStringLiteral("a kept copy without its path and identity: %1").arg(displayName(*path));
            return std::nullopt;
        }
    }
    if (object.contains(QStringLiteral("group"))) {
        entry.group = object.value(QStringLiteral("group")).toString();
        if (entry.group.isEmpty()) {
            error = QStringLiteral("an entry with an empty group: %1").arg(displayName(*path));
            return std::nullopt;
        }
    }
    if (object.contains(QStringLiteral("inUse"))) {
        entry.inUse = inUseCheckFromJson(object.value(QStringLiteral("inUse")));
        if (!entry.inUse) {
            error = QStringLiteral("an in-use check that cannot be read: %1").arg(displayName(*path));
            return std::nullopt;
        }
    }
    return entry;
}

} // namespace

qint64 RemovalPlan::totalSize() const
{
    qint64 total = 0;
    for (const PlanEntry &entry : entries)
        total += entry.size;
    return total;
}

QString actionName(PlanEntry::Action action)
{
    return action == PlanEntry::Action::remove ? QStringLiteral("delete") : QStringLiteral("trash");
}

std::optional<PlanEntry> planEntryFor(const CleanableItem &item, PlanEntry::Action action)
{
    if (!item.identity || !item.parts.isEmpty())
        return std::nullopt;
    PlanEntry entry;
    entry.action = action;
    entry.path = item.path;
    entry.scanRoot = item.scanRoot;
    entry.identity = *item.identity;
    entry.size = item.size;
    entry.name = item.name;
    entry.inUse = item.inUse;
    return entry;
}

QList<PlanEntry> planEntriesFor(const CleanableItem &item, PlanEntry::Action action)
{
    if (item.parts.isEmpty()) {
        const std::optional<PlanEntry> entry = planEntryFor(item, action);
        return entry ? QList<PlanEntry>{*entry} : QList<PlanEntry>{};
    }
    QList<PlanEntry> entries;
    for (const FindingPart &part : item.parts) {
        PlanEntry entry;
        entry.action = action;
        entry.path = part.path;
        entry.scanRoot = item.scanRoot;
        entry.identity = part.identity;
        entry.size = part.size;
        entry.name = displayName(fileName(part.path));
        entry.inUse = item.inUse;
        entries.append(entry);
    }
    return entries;
}

QJsonObject planToJson(const RemovalPlan &plan)
{
    QJsonArray entries;
    for (const PlanEntry &entry : plan.entries) {
        QJsonObject object;
        object.insert(QStringLiteral("action"), actionName(entry.action));
        insertPath(object, QStringLiteral("path"), entry.path);
        insertPath(object, QStringLiteral("scanRoot"), entry.scanRoot);
        object.insert(QStringLiteral("name"), entry.name);
        object.insert(QStringLiteral("size"), entry.size);
        object.insert(QStringLiteral("identity"), identityToJson(entry.identity));
        if (entry.keptCopy && entry.keptCopyIdentity) {
            QJsonObject kept;
            insertPath(kept, QStringLiteral("path"), *entry.keptCopy);
            kept.insert(QStringLiteral("identity"), identityToJson(*entry.keptCopyIdentity));
            object.insert(QStringLiteral("keptCopy"), kept);
        }
        if (!entry.group.isEmpty())
            object.insert(QStringLiteral("group"), entry.group);
        if (entry.inUse)
            object.insert(QStringLiteral("inUse"), inUseCheckToJson(*entry.inUse));
        entries.append(object);
    }
    QJsonObject object;
    object.insert(QStringLiteral("format"), kFormat);
    object.insert(QStringLiteral("version"), RemovalPlan::kVersion);
    object.insert(QStringLiteral("entries"), entries);
    if (!plan.referenceFolders.isEmpty()) {
        QJsonArray folders;
        for (const QByteArray &folder : plan.referenceFolders) {
            QJsonObject path;
            insertPath(path, QStringLiteral("path"), folder);
            folders.append(path);
        }
        object.insert(QStringLiteral("referenceFolders"), folders);
    }
    return object;
}

std::optional<RemovalPlan> planFromJson(const QByteArray &json, QString &error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        error = QStringLiteral("not a plan: %1").arg(parseError.errorString());
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("format")).toString() != kFormat) {
        error = QStringLiteral("not a plan: \"format\" is not \"%1\"").arg(kFormat);
        return std::nullopt;
    }
    const int version = object.value(QStringLiteral("version")).toInt(-1);
    if (version < 1 || version > RemovalPlan::kVersion) {
        error = QStringLiteral("a plan of version %1 is not understood; this version reads 1 to %2")
                    .arg(object.value(QStringLiteral("version")).toVariant().toString())
                    .arg(RemovalPlan::kVersion);
        return std::nullopt;
    }
    const QJsonValue entries = object.value(QStringLiteral("entries"));
    if (!entries.isArray()) {
        error = QStringLiteral("a plan without \"entries\"");
        return std::nullopt;
    }
    RemovalPlan plan;
    for (const QJsonValue &value : entries.toArray()) {
        std::optional<PlanEntry> entry = entryFromJson(value, error);
        if (!entry)
            return std::nullopt;
        plan.entries.append(std::move(*entry));
    }
    const QJsonValue folders = object.value(QStringLiteral("referenceFolders"));
    if (!folders.isUndefined() && !folders.isArray()) {
        error = QStringLiteral("\"referenceFolders\" is not a list");
        return std::nullopt;
    }
    for (const QJsonValue &folder : folders.toArray()) {
        const std::optional<QByteArray> path = readPath(folder.toObject(), QStringLiteral("path"));
        if (!path || !path->startsWith('/')) {
            error = QStringLiteral("a reference folder without an absolute path");
            return std::nullopt;
        }
        plan.referenceFolders.append(*path);
    }
    return plan;
}

} // namespace nuvrel
