#include "app/JsonPath.h"
#include "app/PutBack.h"
#include "app/model/ByteCount.h"
#include "cli/Commands.h"
#include "cli/TextTable.h"
#include "platform/TerminationSignals.h"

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
                      item.path});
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
        using Align = TextTable::Align;
        TextTable table({QStringLiteral("Outcome"), QStringLiteral("Path"), QStringLiteral("Reason")},
                        {Align::left, Align::left, Align::left});
        for (const PutBackOutcome &outcome : outcomes)
            table.addRow({putBackKindName(outcome.kind), outcome.item.path, outcome.reason});
        context.out << table.render() << '\n' << terminalText(putBackMessage(outcomes)) << '\n';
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
    // A signal lets the item being put back finish (each is marked in the
    // journal as it comes back) and leaves the rest in the Trash.
    std::atomic_bool stop{false};
    std::optional<QList<PutBackOutcome>> outcomes;
    {
        const DeferredTermination deferred(stop);
        outcomes = putBack(context.services.locations, session.id, std::nullopt, &stop);
    }
    if (!outcomes)
        throw UsageError(QStringLiteral("the session is no longer recorded"));
    const int status = reportPutBack(context, *outcomes);
    if (!stop)
        return status;
    context.err << "nuvrel-cli restore: stopped; the rest stays in the Trash\n";
    return exitStopped;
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
