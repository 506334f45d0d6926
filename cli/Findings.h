#pragma once

#include "app/model/CleanableItem.h"

#include <QJsonArray>
#include <QJsonObject>

namespace nuvrel::cli {

class JsonStream;

// A path in JSON. "key" holds the path as text. A path that is not valid
// UTF-8 cannot be written as JSON text without loss: then "key" holds a
// display form (invalid bytes shown as U+FFFD) and "keyBytes" the exact
// bytes in base64, which is what a program must use to reach the file.
void insertPath(QJsonObject &object, const QString &key, const QByteArray &path);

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
