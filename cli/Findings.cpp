#include "cli/Findings.h"

#include "app/model/ByteCount.h"
#include "cli/JsonStream.h"
#include "cli/TextTable.h"
#include "platform/FileInfo.h"

namespace nuvrel::cli {

QJsonObject findingToJson(const CleanableItem &item)
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), item.id.toString(QUuid::WithoutBraces));
    insertPath(object, QStringLiteral("path"), item.path);
    object.insert(QStringLiteral("name"), item.name);
    object.insert(QStringLiteral("size"), item.size);
    object.insert(QStringLiteral("category"), caseName(item.category));
    object.insert(QStringLiteral("safetyLevel"), caseName(item.safetyLevel));
    object.insert(QStringLiteral("detail"), item.detail);
    object.insert(QStringLiteral("isSelected"), item.isSelected);
    object.insert(QStringLiteral("lastAccessed"),
                  item.lastAccessed && item.lastAccessed->isValid()
                      ? QJsonValue(item.lastAccessed->toUTC().toString(Qt::ISODate))
                      : QJsonValue(QJsonValue::Null));
    return object;
}

QJsonArray findingsToJson(const QList<CleanableItem> &items)
{
    QJsonArray array;
    for (const CleanableItem &item : items)
        array.append(findingToJson(item));
    return array;
}

void writeFindings(JsonStream &json, const QList<CleanableItem> &items)
{
    json.beginArray();
    for (const CleanableItem &item : items)
        json.value(findingToJson(item));
    json.end();
}

QString findingsTable(const QList<CleanableItem> &items)
{
    using Align = TextTable::Align;
    TextTable table({QStringLiteral("Size"), QStringLiteral("Category"), QStringLiteral("Safety"),
                     QStringLiteral("Name"), QStringLiteral("Path")},
                    {Align::right, Align::left, Align::left, Align::left, Align::left});
    for (const CleanableItem &item : items) {
        table.addRow({formatByteCount(item.size, ByteCountStyle::file), rawValue(item.category),
                      rawValue(item.safetyLevel), item.name, item.path});
    }
    return table.render();
}

} // namespace nuvrel::cli
