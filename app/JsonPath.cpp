#include "app/JsonPath.h"

#include <QJsonValue>

namespace nuvrel {

void insertPath(QJsonObject &object, const QString &key, const QByteArray &path)
{
    const QString text = QString::fromUtf8(path);
    object.insert(key, text);
    if (text.toUtf8() != path)
        object.insert(key + QStringLiteral("Bytes"), QString::fromLatin1(path.toBase64()));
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
