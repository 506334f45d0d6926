#include "app/PutBack.h"

#include "platform/ItemPath.h"
#include "platform/TrashRestore.h"

#include <algorithm>

namespace nuvrel {

JournalItemState journalItemState(const JournalItem &item)
{
    if (!item.trashed)
        return JournalItemState::deleted;
    if (item.putBack)
        return JournalItemState::putBack;
    if (isStillInTrash(item.trashFolder, item.trashName))
        return JournalItemState::inTrash;
    if (isOnAbsentDrive(item.trashFolder))
        return JournalItemState::notConnected;
    // A Put Back cut off after the move: the item left the Trash for its place.
    return item.puttingBack ? JournalItemState::putBack : JournalItemState::emptied;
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
    case JournalItemState::notConnected:
        return QStringLiteral("On a drive that is not connected");
    case JournalItemState::deleted:
        break;
    }
    return QStringLiteral("Deleted permanently \u2014 not restorable");
}

namespace {

// The folder an original path is reached from without following links: the
// home (opened by its path, as the user set it up) for what was inside it,
// the root otherwise.
QByteArray confiningRoot(const QByteArray &path, const Locations &locations)
{
    return isSameOrInside(path, locations.home) && path != locations.home ? locations.home : QByteArray("/");
}

PutBackOutcome putBackItem(JournalStore &journal, JournalItem &item, const Locations &locations)
{
    PutBackOutcome outcome{item, PutBackOutcome::Kind::failed, {}};
    const JournalItemState state = journalItemState(item);
    if (state == JournalItemState::deleted) {
        outcome.kind = PutBackOutcome::Kind::notRestorable;
        outcome.reason = QStringLiteral("deleted permanently");
        return outcome;
    }
    if (state == JournalItemState::putBack) {
        outcome.kind = PutBackOutcome::Kind::alreadyBack;
        return outcome;
    }
    if (state == JournalItemState::notConnected) {
        outcome.reason = journalItemStateText(state);
        return outcome;
    }
    if (state == JournalItemState::emptied) {
        outcome.kind = PutBackOutcome::Kind::emptied;
        outcome.reason = QStringLiteral("no longer in the Trash");
        return outcome;
    }
    if (!isTrashFolder(item.trashFolder)) {
        outcome.reason = QStringLiteral("its recorded Trash is not a Trash folder");
        return outcome;
    }
    // Marked first: a kill during the move then still reads as back once
    // the Trash no longer holds it.
    if (!journal.markPuttingBack(item.record)) {
        outcome.reason = QStringLiteral("the Recently Removed journal cannot be written (%1)").arg(journal.error());
        return outcome;
    }
    const PutBackResult result = putBackFromTrash(item.trashFolder, item.trashName, item.path,
                                                  confiningRoot(item.path, locations));
    const bool restored = result.status == PutBackStatus::restored;
    journal.markPutBack(item.record, restored);
    outcome.reason = result.error;
    switch (result.status) {
    case PutBackStatus::restored:
        outcome.kind = PutBackOutcome::Kind::restored;
        item.putBack = true;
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
    outcome.item = item;
    return outcome;
}

} // namespace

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
                                             const std::optional<QByteArray> &onlyPath, const std::atomic_bool *stop)
{
    const std::unique_ptr<JournalStore> journal = RemovalJournal::open(locations);
    const QList<JournalSession> sessions = journal->sessions();
    const auto session = std::find_if(sessions.begin(), sessions.end(),
                                      [&sessionId](const JournalSession &s) { return s.id == sessionId; });
    if (session == sessions.end())
        return std::nullopt;

    QList<PutBackOutcome> outcomes;
    // The executor removed inner items first: going backwards puts a folder
    // back before what was inside it.
    for (qsizetype i = session->items.size() - 1; i >= 0 && !(stop && stop->load()); --i) {
        JournalItem item = session->items[i];
        if (onlyPath && item.path != *onlyPath)
            continue;
        outcomes.append(putBackItem(*journal, item, locations));
    }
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
