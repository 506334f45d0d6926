#include "scanners/ClamAvDatabase.h"

#include "platform/RegularFile.h"

#include <QList>
#include <algorithm>

namespace nuvrel {

std::optional<qint64> clamAvDatabaseVersion(const QByteArray &head)
{
    if (head.size() < clamAvHeaderBytes || !head.startsWith("ClamAV-VDB:"))
        return std::nullopt;
    const QList<QByteArray> fields = head.first(clamAvHeaderBytes).split(':');
    if (fields.size() < 3)
        return std::nullopt;
    const QByteArray version = fields[2].trimmed();
    bool ok = false;
    const qint64 number = version.toLongLong(&ok);
    const bool plainDecimal = ok && !version.isEmpty()
        && std::all_of(version.begin(), version.end(), [](char c) { return c >= '0' && c <= '9'; });
    return plainDecimal ? number : 0;
}

std::optional<QByteArray> readClamAvHeader(const QByteArray &path)
{
    const RegularFile file(path);
    if (!file.isOpen())
        return std::nullopt;
    QByteArray head(clamAvHeaderBytes, Qt::Uninitialized);
    qint64 done = 0;
    while (done < clamAvHeaderBytes) {
        const qint64 n = file.readAt(head.data() + done, clamAvHeaderBytes - done, done);
        if (n <= 0)
            return std::nullopt;
        done += n;
    }
    return head;
}

} // namespace nuvrel
