#include "platform/SmallSystemFile.h"

#include "platform/BoundedFileRead.h"

namespace nuvrel {

std::optional<QByteArray> readSmallSystemFile(const QByteArray &path, qsizetype limit)
{
    // /proc and /sys report a size of 0 or a page; the read goes to the end.
    return readRegularFile(path, limit);
}

std::optional<quint64> parseUnsigned(const QByteArray &text)
{
    const QByteArray digits = text.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok, 10);
    if (!ok) // too large for 64 bits
        return std::nullopt;
    return value;
}

} // namespace nuvrel
