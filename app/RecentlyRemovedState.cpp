#include "app/RecentlyRemovedState.h"

#include "app/PathText.h"
#include "app/model/ByteCount.h"

#include <QFile>
#include <QLocale>
#include <QVariantMap>
#include <algorithm>

namespace nuvrel {
namespace {

QVariantMap itemMap(const JournalItem &item)
{
    const JournalItemState state = journalItemState(item);
    const QByteArray name = item.path.mid(item.path.lastIndexOf('/') + 1);
    return {
        {QStringLiteral("path"), pathText(item.path)},
        {QStringLiteral("name"), singleLine(QFile::decodeName(name))},
        {QStringLiteral("size"), formatByteCount(item.size, ByteCountStyle::file)},
        {QStringLiteral("state"), journalItemStateText(state)},
        {QStringLiteral("canPutBack"), state == JournalItemState::inTrash},
    };
}

QVariantMap sessionMap(const JournalSession &session)
{
    QVariantList items;
    int restorable = 0;
    for (const JournalItem &item : session.items) {
        const QVariantMap map = itemMap(item);
        restorable += map.value(QStringLiteral("canPutBack")).toBool() ? 1 : 0;
        items.append(map);
    }
    return {
        {QStringLiteral("id"), session.id},
        {QStringLiteral("time"), QLocale(QLocale::English).toString(session.time.toLocalTime(), QLocale::ShortFormat)},
        {QStringLiteral("source"), session.source},
        {QStringLiteral("itemCount"), int(session.items.size())},
        {QStringLiteral("size"), formatByteCount(session.totalSize(), ByteCountStyle::file)},
        {QStringLiteral("restorable"), restorable},
        {QStringLiteral("items"), items},
    };
}

} // namespace

RecentlyRemovedState::RecentlyRemovedState(const Locations &locations, QObject *parent)
    : QObject(parent), m_locations(locations)
{}

void RecentlyRemovedState::refresh()
{
    QVariantList sessions;
    const QList<JournalSession> recorded = RemovalJournal::load(m_locations);
    for (auto session = recorded.crbegin(); session != recorded.crend(); ++session)
        sessions.append(sessionMap(*session));
    m_sessions = sessions;
    emit changed();
}

void RecentlyRemovedState::putBackSession(const QString &sessionId)
{
    putBack(sessionId, std::nullopt);
}

void RecentlyRemovedState::putBackItem(const QString &sessionId, const QString &path)
{
    putBack(sessionId, pathFromText(path));
}

void RecentlyRemovedState::putBack(const QString &sessionId, const std::optional<QByteArray> &onlyPath)
{
    QString source;
    for (const QVariant &session : std::as_const(m_sessions)) {
        if (session.toMap().value(QStringLiteral("id")).toString() == sessionId)
            source = session.toMap().value(QStringLiteral("source")).toString();
    }
    const std::optional<QList<PutBackOutcome>> outcomes = nuvrel::putBack(m_locations, sessionId, onlyPath);
    m_message = outcomes ? putBackMessage(*outcomes) : QStringLiteral("That session is no longer recorded");
    refresh();
    if (outcomes && std::any_of(outcomes->cbegin(), outcomes->cend(), [](const PutBackOutcome &outcome) {
            return outcome.kind == PutBackOutcome::Kind::restored;
        }))
        emit putBackInto(source);
}

} // namespace nuvrel
