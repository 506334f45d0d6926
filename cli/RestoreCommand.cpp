#include "app/JsonPath.h"
#include "app/PutBack.h"
#include "app/model/ByteCount.h"
#include "cli/Commands.h"
#include "cli/TextTable.h"
#include "platform/FileInfo.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace nuvrel::cli {
namespace {

JournalSession chosenSession(const QList<JournalSession> &sessions, const ParsedArguments &arguments)
{
    const std::optional<QByteArray> id = arguments.value("--session");
    if (id.has_value() == arguments.isSet("--last"))
        throw UsageError(QStringLiteral("give either --session ID or --last"));
    if (sessions.isEmpty())
        throw UsageError(QStringLiteral("no clean or move is recorded"));
    if (!id)
        return sessions.last();
    for (const JournalSession &session : sessions) {
        if (session.id == QString::fromUtf8(*id))
            return session;
    }
    throw UsageError(QStringLiteral("no recorded session \"%1\" (see nuvrel-cli history)").arg(QString::fromUtf8(*id)));
}

void listSession(CommandContext &context, const JournalSession &session)
{
    if (context.json) {
        QJsonArray items;
        for (const JournalItem &item : session.items) {
            QJsonObject object;
            insertPath(object, QStringLiteral("path"), item.path);
            object.insert(QStringLiteral("size"), item.size);
            object.insert(QStringLiteral("state"), journalItemStateText(journalItemState(item)));
            items.append(object);
        }
        QJsonObject object;
        object.insert(QStringLiteral("session"), session.id);
        object.insert(QStringLiteral("wouldPutBack"), items);
        context.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
        return;
    }
    using Align = TextTable::Align;
    TextTable table({QStringLiteral("State"), QStringLiteral("Size"), QStringLiteral("Path")},
                    {Align::left, Align::right, Align::left});
    for (const JournalItem &item : session.items) {
        table.addRow({journalItemStateText(journalItemState(item)), formatByteCount(item.size, ByteCountStyle::file),
                      displayName(item.path)});
    }
    context.out << table.render() << '\n' << "Run again with --yes to put back what is in the Trash.\n";
}

int reportPutBack(CommandContext &context, const QList<PutBackOutcome> &outcomes)
{
    bool stayed = false;
    for (const PutBackOutcome &outcome : outcomes) {
        if (outcome.kind != PutBackOutcome::Kind::restored && outcome.kind != PutBackOutcome::Kind::alreadyBack
            && outcome.kind != PutBackOutcome::Kind::notRestorable)
            stayed = true;
    }
    if (context.json) {
        QJsonArray array;
        for (const PutBackOutcome &outcome : outcomes) {
            QJsonObject object;
            insertPath(object, QStringLiteral("path"), outcome.item.path);
            object.insert(QStringLiteral("outcome"), putBackKindName(outcome.kind));
            if (!outcome.reason.isEmpty())
                object.insert(QStringLiteral("reason"), outcome.reason);
            array.append(object);
        }
        QJsonObject object;
        object.insert(QStringLiteral("outcomes"), array);
        context.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
    } else {
        for (const PutBackOutcome &outcome : outcomes) {
            context.out << putBackKindName(outcome.kind) << ": " << displayName(outcome.item.path);
            if (!outcome.reason.isEmpty())
                context.out << ": " << outcome.reason;
            context.out << '\n';
        }
        context.out << putBackMessage(outcomes) << '\n';
    }
    return stayed ? exitFailure : exitSuccess;
}

int run(CommandContext &context, const ParsedArguments &arguments)
{
    const JournalSession session = chosenSession(RemovalJournal::load(context.services.locations), arguments);
    if (!arguments.isSet("--yes")) {
        listSession(context, session);
        return exitSuccess;
    }
    const std::optional<QList<PutBackOutcome>> outcomes = putBack(context.services.locations, session.id);
    if (!outcomes)
        throw UsageError(QStringLiteral("the session is no longer recorded"));
    return reportPutBack(context, *outcomes);
}

} // namespace

Command restoreCommand()
{
    return {"restore",
            QStringLiteral("Puts back from the Trash what a recorded clean or move sent there, never over anything "
                           "now at its place; without --yes only lists it"),
            {{"--session", "ID", QStringLiteral("the session to put back, as nuvrel-cli history lists it")},
             {"--last", "", QStringLiteral("the most recent session")},
             {"--yes", "", QStringLiteral("really put back; without it nothing is changed")}},
            {},
            run};
}

} // namespace nuvrel::cli
