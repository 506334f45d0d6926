#pragma once

#include "app/JsonPath.h"
#include "app/model/CleanableItem.h"

#include <QJsonArray>
#include <QJsonObject>

namespace nuvrel::cli {

class JsonStream;

using nuvrel::insertPath;

// A finding with the field names of CleanableItem: id, path (and pathBytes,
// see insertPath), name, size, category and safetyLevel as case names,
// detail, isSelected, lastAccessed (ISO 8601 in UTC, or null).
QJsonObject findingToJson(const CleanableItem &item);
QJsonArray findingsToJson(const QList<CleanableItem> &items);
// The same array, written to json one finding at a time.
void writeFindings(JsonStream &json, const QList<CleanableItem> &items);

// A readable table of findings: size, category, safety, name and path.
QString findingsTable(const QList<CleanableItem> &items);

} // namespace nuvrel::cli
