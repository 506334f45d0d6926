#include "app/RemovalJournal.h"

#include "app/JsonPath.h"
#include "platform/BoundedFileRead.h"
#include "platform/SetAside.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace nuvrel {
namespace RemovalJournal {
namespace {

constexpr int kVersion = 1;
// The JSON journal was refused past 64 MiB; one that grew past that while
// written anyway is still taken over, up to this.
constexpr qint64 kLegacyCap = 512LL * 1024 * 1024;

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

// Takes over the sessions of the JSON journal once: the database remembers
// the file (device, inode, size, time) in the same transaction, so a second
// process, or a kill before the file is renamed, never adds them twice.
void importLegacy(JournalStore &store, const Locations &locations)
{
    const QByteArray file = legacyFilePath(locations);
    struct stat st = {};
    if (::lstat(file.constData(), &st) != 0)
        return;
    const std::optional<QByteArray> content = S_ISREG(st.st_mode) ? readRegularFile(file, kLegacyCap) : std::nullopt;
    const std::optional<QList<JournalSession>> sessions = content ? fromJson(*content) : std::nullopt;
    if (!sessions) {
        setFileAside(file, QDateTime::currentDateTime());
        return;
    }
    const QByteArray marker = QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino))
        + ':' + QByteArray::number(qint64(st.st_size)) + ':' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qint64(st.st_mtim.tv_nsec));
    if (!store.importOnce(*sessions, marker))
        return;
    const QByteArray imported = file + ".imported";
    if (::renameat2(AT_FDCWD, file.constData(), AT_FDCWD, imported.constData(), RENAME_NOREPLACE) != 0)
        setFileAside(file, QDateTime::currentDateTime());
}

} // namespace

QByteArray folder(const Locations &locations)
{
    return locations.dataHome + "/Nuvrel";
}

QByteArray legacyFilePath(const Locations &locations)
{
    return folder(locations) + "/recently-removed.json";
}

std::unique_ptr<JournalStore> open(const Locations &locations)
{
    auto store = std::make_unique<JournalStore>(folder(locations));
    if (store->isUsable())
        importLegacy(*store, locations);
    return store;
}

QList<JournalSession> load(const Locations &locations)
{
    // Reading makes nothing: without a journal of either kind there is
    // nothing recorded.
    struct stat st = {};
    const QByteArray database = folder(locations) + '/' + JournalStore::kFileName;
    if (::lstat(database.constData(), &st) != 0 && ::lstat(legacyFilePath(locations).constData(), &st) != 0)
        return {};
    return open(locations)->sessions();
}

std::optional<JournalItem> itemFor(const PlanOutcome &outcome)
{
    if (outcome.kind != PlanOutcome::Kind::trashed && outcome.kind != PlanOutcome::Kind::removed)
        return std::nullopt;
    JournalItem item;
    item.path = outcome.entry.path;
    item.size = outcome.size;
    item.trashed = outcome.kind == PlanOutcome::Kind::trashed;
    item.trashFolder = outcome.trashFolder;
    item.trashName = outcome.trashName;
    return item;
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

QString unwritableMessage(const QString &error)
{
    return QStringLiteral("Nothing was removed: the Recently Removed journal cannot be written (%1)").arg(error);
}

} // namespace RemovalJournal

RecordedRemoval::RecordedRemoval(const Locations &locations, const QString &source, const QDateTime &time)
    : m_locations(locations), m_source(source), m_time(time)
{}

RecordedRemoval::~RecordedRemoval()
{
    if (m_store)
        m_store->endSession();
}

bool RecordedRemoval::open()
{
    if (!m_store) {
        m_store = RemovalJournal::open(m_locations);
        m_sessionId = m_store->beginSession(m_time, m_source);
    }
    return m_sessionId.has_value() && m_store->isUsable();
}

bool RecordedRemoval::removing(const PlanEntry &entry, const QByteArray &trashFolder, const QByteArray &trashName)
{
    if (!open())
        return false;
    JournalItem item;
    item.path = entry.path;
    item.trashed = !trashName.isEmpty();
    // Until it is completed, the size the scan saw of the item checked
    // against it just now.
    item.size = entry.identity.size;
    item.trashFolder = trashFolder;
    item.trashName = trashName;
    item.pending = true;
    m_pending = m_store->add(item);
    return m_pending != 0;
}

bool RecordedRemoval::record(const PlanOutcome &outcome)
{
    const qint64 pending = std::exchange(m_pending, 0);
    if (pending == 0)
        return !m_store || m_store->isUsable();
    const std::optional<JournalItem> item = RemovalJournal::itemFor(outcome);
    return item ? m_store->complete(pending, *item) : m_store->withdraw(pending);
}

} // namespace nuvrel
