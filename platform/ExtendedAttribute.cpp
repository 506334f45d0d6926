#include "platform/ExtendedAttribute.h"

#include <sys/xattr.h>

namespace nuvrel {

std::optional<QByteArray> extendedAttribute(const QByteArray &path, const char *name, qsizetype maxBytes)
{
    if (path.isEmpty() || path.contains('\0') || maxBytes <= 0)
        return std::nullopt;
    QByteArray value(maxBytes, Qt::Uninitialized);
    const ssize_t length = ::lgetxattr(path.constData(), name, value.data(), size_t(value.size()));
    if (length < 0)
        return std::nullopt; // ENODATA, ENOTSUP, ERANGE (longer than the cap), …
    value.truncate(qsizetype(length));
    return value;
}

} // namespace nuvrel
