#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <optional>

namespace nuvrel {

// Files larger than this are not JSON documents we read.
constexpr qint64 maxJsonFileBytes = 8 * 1024 * 1024;

// The root object of the JSON file at path (a regular file of at most
// maxJsonFileBytes, valid UTF-8). Nothing when the file cannot be read, does
// not parse, or its root is not an object; the caller checks the type of
// every field it reads.
std::optional<QJsonObject> readJsonObject(const QByteArray &path);

} // namespace nuvrel
