#pragma once

#include <QJsonObject>
#include <optional>
#include <utility>

namespace nuvrel {

// A path in JSON. "key" holds the path as text. A path that is not valid
// UTF-8 cannot be written as JSON text without loss: then "key" holds a
// display form (invalid bytes shown as U+FFFD) and "keyBytes" the exact
// bytes in base64, which is what a program must use to reach the file.
void insertPath(QJsonObject &object, const QString &key, const QByteArray &path);
// The two texts insertPath stores: the path as text, and its bytes in base64
// when the text does not give them back.
std::pair<QString, std::optional<QString>> pathTexts(const QByteArray &path);
// The path stored by insertPath; nothing when it is missing, not text, or
// holds a NUL (no file can have such a path).
std::optional<QByteArray> readPath(const QJsonObject &object, const QString &key);

} // namespace nuvrel
