#include "platform/JsonFile.h"

#include "platform/BoundedFileRead.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace nuvrel {

std::optional<QJsonObject> readJsonObject(const QByteArray &path)
{
    const std::optional<QByteArray> content = readRegularFile(path, maxJsonFileBytes);
    if (!content)
        return std::nullopt;
    // The parser refuses text that is not valid UTF-8 and nesting deeper
    // than its own limit.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*content, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace nuvrel
