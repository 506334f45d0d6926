#include "platform/DocumentsFolder.h"

#include "platform/UserFolders.h"

#include <sys/stat.h>

namespace nuvrel {
namespace {

bool isFolder(const QByteArray &path)
{
    struct stat info
    {};
    return !path.isEmpty() && ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

QByteArray documentsFolder(const Locations &locations)
{
    if (const QByteArray configured = configuredUserFolder(locations, "Documents"); isFolder(configured))
        return configured;
    if (const QByteArray usual = locations.inHome("Documents"); isFolder(usual))
        return usual;
    return locations.home;
}

} // namespace nuvrel
