#include "app/RemovalJournal.h"

#include "app/JsonPath.h"
#include "platform/AtomicFile.h"
#include "platform/BoundedFileRead.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace nuvrel {

qint64 JournalSession::totalSize() const
{
    qint64 total = 0;
    for (const JournalItem &item : items)
        total += item.size;
    return total;
}

namespace RemovalJournal {
namespace {

constexpr int kVersion = 1;
// Fifty sessions of a few thousand items each stay far below this.
constexpr qint64 kJournalCap = 64LL * 1024 * 1024;

QJsonObject itemToJson(const JournalItem &item)
{
    QJsonObject object;
    insertPath(object, QStringLiteral("path"), item.path);
    object.insert(QStringLiteral("action"), item.trashed ? QStringLiteral("trashed") : QStringLiteral("deleted"));
    object.insert(QStringLiteral("size"), item.size);
    if (item.trashed) {
        insertPath(object, QStringLiteral("trashFolder"), item.trashFolder);
        insertPath(object, QStringLiteral("trashName"), item.trashName);
        object.insert(QStringLiteral("putBack"), item.putBack);
    }
    return object;
}

std::optional<JournalItem> itemFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    JournalItem item;
    const std::optional<QByteArray> path = readPath(object, QStringLiteral("path"));
    const QString action = object.value(QStringLiteral("action")).toString();
    const QJsonValue size = object.value(QStringLiteral("size"));
    if (!path || (action != QLatin1String("trashed") && action != QLatin1String("deleted")) || !size.isDouble())
        return std::nullopt;
    item.path = *path;
    item.size = qint64(size.toDouble());
    item.trashed = action == QLatin1String("trashed");
    if (item.trashed) {
        const std::optional<QByteArray> folder = readPath(object, QStringLiteral("trashFolder"));
        const std::optional<QByteArray> name = readPath(object, QStringLiteral("trashName"));
        const QJsonValue putBack = object.value(QStringLiteral("putBack"));
        if (!folder || !name || !putBack.isBool())
            return std::nullopt;
        item.trashFolder = *folder;
        item.trashName = *name;
        item.putBack = putBack.toBool();
    }
    return item;
}

QByteArray folderOf(const QByteArray &path)
{
    return path.left(path.lastIndexOf('/'));
}

// A journal that cannot be read is kept for the user, not overwritten.
void setAside(const QByteArray &file)
{
    const QByteArray aside = file + ".damaged-" + QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmss").toLatin1();
    std::rename(file.constData(), aside.constData());
}

} // namespace

QByteArray filePath(const Locations &locations)
{
    return locations.dataHome + "/Nuvrel/recently-removed.json";
}

JournalSession sessionFor(const PlanReport &report, const QString &source, const QDateTime &time)
{
    JournalSession session;
    session.id = QUuid::createUuid().toString(QUuid::Id128).left(8);
    session.time = time;
    session.source = source;
    for (const PlanOutcome &outcome : report.outcomes) {
        if (outcome.kind != PlanOutcome::Kind::trashed && outcome.kind != PlanOutcome::Kind::removed)
            continue;
        JournalItem item;
        item.path = outcome.entry.path;
        item.size = outcome.size;
        item.trashed = outcome.kind == PlanOutcome::Kind::trashed;
        item.trashFolder = outcome.trashFolder;
        item.trashName = outcome.trashName;
        session.items.append(item);
    }
    return session;
}

QByteArray toJson(const QList<JournalSession> &sessions)
{
    QJsonArray list;
    for (const JournalSession &session : sessions) {
        QJsonArray items;
        for (const JournalItem &item : session.items)
            items.append(itemToJson(item));
        QJsonObject object;
        object.insert(QStringLiteral("id"), session.id);
        object.insert(QStringLiteral("time"), session.time.toUTC().toString(Qt::ISODateWithMs));
        object.insert(QStringLiteral("source"), session.source);
        object.insert(QStringLiteral("items"), items);
        list.append(object);
    }
    QJsonObject root;
    root.insert(QStringLiteral("version"), kVersion);
    root.insert(QStringLiteral("sessions"), list);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<QList<JournalSession>> fromJson(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("version")).toInt(-1) != kVersion
        || !root.value(QStringLiteral("sessions")).isArray())
        return std::nullopt;
    QList<JournalSession> sessions;
    for (const QJsonValue &value : root.value(QStringLiteral("sessions")).toArray()) {
        const QJsonObject object = value.toObject();
        JournalSession session;
        session.id = object.value(QStringLiteral("id")).toString();
        session.time = QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
        session.source = object.value(QStringLiteral("source")).toString();
        if (session.id.isEmpty() || !session.time.isValid() || !object.value(QStringLiteral("items")).isArray())
            return std::nullopt;
        for (const QJsonValue &itemValue : object.value(QStringLiteral("items")).toArray()) {
            const std::optional<JournalItem> item = itemFromJson(itemValue);
            if (!item)
                return std::nullopt;
            session.items.append(*item);
        }
        sessions.append(session);
    }
    return sessions;
}

QList<JournalSession> load(const Locations &locations)
{
    const QByteArray file = filePath(locations);
    struct stat st = {};
    if (::lstat(file.constData(), &st) != 0 && errno == ENOENT)
        return {};
    const std::optional<QByteArray> content = readRegularFile(file, kJournalCap);
    std::optional<QList<JournalSession>> sessions = content ? fromJson(*content) : std::nullopt;
    if (!sessions) {
        setAside(file);
        return {};
    }
    return *sessions;
}

bool save(const Locations &locations, QList<JournalSession> sessions)
{
    if (sessions.size() > kMaxSessions)
        sessions = sessions.mid(sessions.size() - kMaxSessions);
    const QByteArray file = filePath(locations);
    if (!QDir().mkpath(QFile::decodeName(folderOf(file))))
        return false;
    return writeFileAtomically(file, toJson(sessions));
}

bool record(const Locations &locations, const JournalSession &session)
{
    if (session.items.isEmpty())
        return true;
    return save(locations, load(locations) << session);
}

} // namespace RemovalJournal
} // namespace nuvrel
