#include "app/JsonPath.h"

#include <QJsonValue>

namespace nuvrel {

void insertPath(QJsonObject &object, const QString &key, const QByteArray &path)
{
    const auto [text, bytes] = pathTexts(path);
    object.insert(key, text);
    if (bytes)
        object.insert(key + QStringLiteral("Bytes"), *bytes);
}

std::pair<QString, std::optional<QString>> pathTexts(const QByteArray &path)
{
    QString text = QString::fromUtf8(path);
    if (text.toUtf8() == path)
        return {std::move(text), std::nullopt};
    return {std::move(text), QString::fromLatin1(path.toBase64())};
}

std::optional<QByteArray> readPath(const QJsonObject &object, const QString &key)
{
    QByteArray path;
    if (const QJsonValue bytes = object.value(key + QStringLiteral("Bytes")); !bytes.isUndefined()) {
        if (!bytes.isString())
            return std::nullopt;
        const auto decoded = QByteArray::fromBase64Encoding(bytes.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        path = *decoded;
    } else {
        const QJsonValue text = object.value(key);
        if (!text.isString())
            return std::nullopt;
        path = text.toString().toUtf8();
    }
    if (path.contains('\0'))
        return std::nullopt;
    return path;
}

} // namespace nuvrel
