#include "platform/DocumentsFolder.h"

#include "platform/BoundedFileRead.h"

#include <QList>

#include <sys/stat.h>

namespace nuvrel {
namespace {

constexpr qint64 kUserDirsCap = 64 * 1024;

bool isFolder(const QByteArray &path)
{
    struct stat info
    {};
    return !path.isEmpty() && ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The value of XDG_DOCUMENTS_DIR="$HOME/…" or ="/…"; empty when absent.
QByteArray userDirsDocuments(const Locations &locations)
{
    const std::optional<QByteArray> content = readRegularFile(locations.configHome + "/user-dirs.dirs", kUserDirsCap);
    if (!content)
        return {};
    for (const QByteArray &rawLine : content->split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (!line.startsWith("XDG_DOCUMENTS_DIR=\"") || !line.endsWith('"'))
            continue;
        QByteArray value = line.mid(19, line.size() - 20);
        if (value.startsWith("$HOME/"))
            return locations.home + value.mid(5);
        if (value.startsWith('/'))
            return value;
        return {};
    }
    return {};
}

} // namespace

QByteArray documentsFolder(const Locations &locations)
{
    if (const QByteArray configured = userDirsDocuments(locations); isFolder(configured))
        return configured;
    if (const QByteArray usual = locations.inHome("Documents"); isFolder(usual))
        return usual;
    return locations.home;
}

} // namespace nuvrel
