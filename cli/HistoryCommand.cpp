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

QJsonObject sessionToJson(const JournalSession &session)
{
    QJsonArray items;
    for (const JournalItem &item : session.items) {
        QJsonObject object;
        insertPath(object, QStringLiteral("path"), item.path);
        object.insert(QStringLiteral("size"), item.size);
        object.insert(QStringLiteral("state"), journalItemStateText(journalItemState(item)));
        object.insert(QStringLiteral("restorable"), journalItemState(item) == JournalItemState::inTrash);
        items.append(object);
    }
    QJsonObject object;
    object.insert(QStringLiteral("id"), session.id);
    object.insert(QStringLiteral("time"), session.time.toUTC().toString(Qt::ISODate));
    object.insert(QStringLiteral("source"), session.source);
    object.insert(QStringLiteral("itemCount"), int(session.items.size()));
    object.insert(QStringLiteral("size"), session.totalSize());
    object.insert(QStringLiteral("items"), items);
    return object;
}

int run(CommandContext &context, const ParsedArguments &)
{
    const QList<JournalSession> sessions = RemovalJournal::load(context.services.locations);
    if (context.json) {
        QJsonArray array;
        for (auto session = sessions.crbegin(); session != sessions.crend(); ++session)
            array.append(sessionToJson(*session));
        context.out << QJsonDocument(array).toJson(QJsonDocument::Indented);
        return exitSuccess;
    }
    using Align = TextTable::Align;
    TextTable table({QStringLiteral("Session"), QStringLiteral("Time"), QStringLiteral("Source"),
                     QStringLiteral("Items"), QStringLiteral("Size"), QStringLiteral("In the Trash")},
                    {Align::left, Align::left, Align::left, Align::right, Align::right, Align::right});
    for (auto session = sessions.crbegin(); session != sessions.crend(); ++session) {
        int inTrash = 0;
        for (const JournalItem &item : session->items)
            inTrash += journalItemState(item) == JournalItemState::inTrash ? 1 : 0;
        table.addRow({session->id, session->time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                      session->source, QString::number(session->items.size()),
                      formatByteCount(session->totalSize(), ByteCountStyle::file), QString::number(inTrash)});
    }
    context.out << table.render() << '\n' << sessions.size() << " recorded sessions\n";
    return exitSuccess;
}

} // namespace

Command historyCommand()
{
    return {"history",
            QStringLiteral("Lists the recent cleans and moves, newest first, with what can still be put back"),
            {},
            {},
            run};
}

} // namespace nuvrel::cli
