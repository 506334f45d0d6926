#include "platform/JsonFile.h"

#include "platform/BoundedFileRead.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>

namespace nuvrel {
namespace {

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

std::optional<QJsonObject> readJsonObject(const QByteArray &path)
{
    const std::optional<QByteArray> content = readRegularFile(path, maxJsonFileBytes);
    // JSON is UTF-8; the parser would let some malformed sequences through.
    if (!content || !isValidUtf8(*content))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*content, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace nuvrel
