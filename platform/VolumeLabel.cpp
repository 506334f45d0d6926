#include "platform/VolumeLabel.h"

#include <QFile>
#include <QStorageInfo>

namespace nuvrel {

QString volumeLabel(const QByteArray &path)
{
    const QStorageInfo volume(QFile::decodeName(path));
    return volume.isValid() ? volume.name() : QString();
}

} // namespace nuvrel
