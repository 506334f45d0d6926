#include "app/PutBack.h"

#include "platform/TrashRestore.h"

#include <algorithm>

namespace nuvrel {

JournalItemState journalItemState(const JournalItem &item)
{
    if (!item.trashed)
        return JournalItemState::deleted;
    if (item.putBack)
        return JournalItemState::putBack;
    return isStillInTrash(item.trashFolder, item.trashName) ? JournalItemState::inTrash : JournalItemState::emptied;
}

QString journalItemStateText(JournalItemState state)
{
    switch (state) {
    case JournalItemState::inTrash:
        return QStringLiteral("In the Trash");
    case JournalItemState::putBack:
        return QStringLiteral("Put back");
    case JournalItemState::emptied:
        return QStringLiteral("Emptied from the Trash");
    case JournalItemState::deleted:
        break;
    }
    return QStringLiteral("Deleted permanently \u2014 not restorable");
}

QString putBackKindName(PutBackOutcome::Kind kind)
{
    switch (kind) {
    case PutBackOutcome::Kind::restored:
        return QStringLiteral("restored");
    case PutBackOutcome::Kind::taken:
        return QStringLiteral("taken");
    case PutBackOutcome::Kind::emptied:
        return QStringLiteral("emptied");
    case PutBackOutcome::Kind::notRestorable:
        return QStringLiteral("notRestorable");
    case PutBackOutcome::Kind::alreadyBack:
        return QStringLiteral("alreadyBack");
    case PutBackOutcome::Kind::failed:
        break;
    }
    return QStringLiteral("failed");
}

std::optional<QList<PutBackOutcome>> putBack(const Locations &locations, const QString &sessionId,
                                             const std::optional<QByteArray> &onlyPath)
{
    QList<JournalSession> sessions = RemovalJournal::load(locations);
    const auto session = std::find_if(sessions.begin(), sessions.end(),
                                      [&sessionId](const JournalSession &s) { return s.id == sessionId; });
    if (session == sessions.end())
        return std::nullopt;

    QList<PutBackOutcome> outcomes;
    bool changed = false;
    // The executor removed inner items first: going backwards puts a folder
    // back before what was inside it.
    for (qsizetype i = session->items.size() - 1; i >= 0; --i) {
        JournalItem &item = session->items[i];
        if (onlyPath && item.path != *onlyPath)
            continue;
        PutBackOutcome outcome{item, PutBackOutcome::Kind::failed, {}};
        if (!item.trashed) {
            outcome.kind = PutBackOutcome::Kind::notRestorable;
            outcome.reason = QStringLiteral("deleted permanently");
        } else if (item.putBack) {
            outcome.kind = PutBackOutcome::Kind::alreadyBack;
        } else {
            const PutBackResult result = putBackFromTrash(item.trashFolder, item.trashName, item.path);
            outcome.reason = result.error;
            switch (result.status) {
            case PutBackStatus::restored:
                outcome.kind = PutBackOutcome::Kind::restored;
                item.putBack = changed = true;
                break;
            case PutBackStatus::taken:
                outcome.kind = PutBackOutcome::Kind::taken;
                break;
            case PutBackStatus::emptied:
                outcome.kind = PutBackOutcome::Kind::emptied;
                break;
            case PutBackStatus::failed:
                break;
            }
        }
        outcome.item = item;
        outcomes.append(outcome);
    }
    if (changed)
        RemovalJournal::save(locations, sessions);
    return outcomes;
}

QString putBackMessage(const QList<PutBackOutcome> &outcomes)
{
    int restored = 0;
    int stayed = 0;
    QString firstReason;
    for (const PutBackOutcome &outcome : outcomes) {
        if (outcome.kind == PutBackOutcome::Kind::restored) {
            ++restored;
        } else if (outcome.kind != PutBackOutcome::Kind::alreadyBack) {
            ++stayed;
            if (firstReason.isEmpty())
                firstReason = outcome.reason;
        }
    }
    QString message = restored == 1 ? QStringLiteral("Put back 1 item")
                                    : QStringLiteral("Put back %1 items").arg(restored);
    if (stayed > 0)
        message += QStringLiteral(" \u2014 %1 not put back: %2").arg(stayed).arg(firstReason);
    return message;
}

} // namespace nuvrel
