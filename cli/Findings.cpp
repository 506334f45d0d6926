#include "cli/Findings.h"

#include "app/model/ByteCount.h"
#include "cli/JsonStream.h"
#include "cli/TextTable.h"
#include "platform/FileInfo.h"

namespace nuvrel::cli {

namespace {

// A finding's members in the order a QJsonObject keeps its keys (sorted),
// so that the document and the stream write the same text.
template<typename Members>
void addFinding(Members &members, const CleanableItem &item)
{
    members.add("category", caseName(item.category));
    members.add("detail", item.detail);
    members.add("id", item.id.toString(QUuid::WithoutBraces));
    members.add("isSelected", item.isSelected);
    if (item.lastAccessed && item.lastAccessed->isValid())
        members.add("lastAccessed", item.lastAccessed->toUTC().toString(Qt::ISODate));
    else
        members.addNull("lastAccessed");
    members.add("name", item.name);
    const auto [path, bytes] = pathTexts(item.path);
    members.add("path", path);
    if (bytes)
        members.add("pathBytes", *bytes);
    members.add("safetyLevel", caseName(item.safetyLevel));
    members.add("size", qint64(item.size));
}

struct ObjectMembers
{
    QJsonObject &object;

    template<typename Value>
    void add(const char *key, const Value &value)
    {
        object.insert(QLatin1StringView(key), value);
    }
    void addNull(const char *key) { object.insert(QLatin1StringView(key), QJsonValue::Null); }
};

struct StreamMembers
{
    JsonStream &json;

    template<typename Value>
    void add(const char *key, const Value &value)
    {
        json.key(QLatin1StringView(key));
        json.value(value);
    }
    void addNull(const char *key)
    {
        json.key(QLatin1StringView(key));
        json.null();
    }
};

} // namespace

QJsonObject findingToJson(const CleanableItem &item)
{
    QJsonObject object;
    ObjectMembers members{object};
    addFinding(members, item);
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
    for (const CleanableItem &item : items) {
        json.beginObject();
        StreamMembers members{json};
        addFinding(members, item);
        json.end();
    }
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
