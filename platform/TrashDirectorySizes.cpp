#include "platform/TrashDirectorySizes.h"

#include "platform/AtomicFile.h"
#include "platform/BoundedFileRead.h"
#include "platform/FileInfo.h"

#include <QUrl>

namespace nuvrel {
namespace {

constexpr qint64 kDirectorySizesLimit = 16 * 1024 * 1024;

} // namespace

void forgetTrashedFolderSize(const QByteArray &removedPath, const Locations &locations)
{
    const QByteArray trash = locations.dataHome + "/Trash";
    const QByteArray files = trash + "/files/";
    if (!removedPath.startsWith(files) || removedPath.mid(files.size()).contains('/'))
        return;
    const QByteArray name = removedPath.mid(files.size());
    const QByteArray sizesFile = trash + "/directorysizes";
    const std::optional<QByteArray> sizes = readRegularFile(sizesFile, kDirectorySizesLimit);
    if (!sizes)
        return;
    QByteArray kept;
    bool dropped = false;
    for (const QByteArray &line : sizes->split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 3 && QByteArray::fromPercentEncoding(fields[2]) == name && !fileInfo(removedPath)) {
            dropped = true;
            continue;
        }
        kept += line + '\n';
    }
    if (dropped)
        writeFileAtomically(sizesFile, kept);
}

} // namespace nuvrel
