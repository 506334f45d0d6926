#include "platform/VolumeKeys.h"

#include "platform/SmallSystemFile.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace nuvrel {
namespace {

bool isNetworkType(const QByteArray &type)
{
    static const QList<QByteArray> types{"nfs",         "nfs4",  "cifs",       "smb3", "smbfs",
                                         "9p",          "ceph",  "glusterfs",  "afs",  "fuse.sshfs",
                                         "fuse.rclone", "davfs", "fuse.davfs2"};
    return types.contains(type);
}

// mountinfo escapes blanks and backslashes as \ooo.
QByteArray unescaped(const QByteArray &field)
{
    QByteArray text;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int value = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                text.append(char(value));
                i += 3;
                continue;
            }
        }
        text.append(field[i]);
    }
    return text;
}

} // namespace

VolumeKeys VolumeKeys::read(const QByteArray &systemRoot)
{
    const QByteArray root = systemRoot == "/" ? QByteArray() : systemRoot;
    QHash<dev_t, QByteArray> uuids;
    const QDir links(QFile::decodeName(root + "/dev/disk/by-uuid"));
    for (const QString &name : links.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        struct stat st = {};
        if (::stat(QFile::encodeName(links.filePath(name)).constData(), &st) == 0 && S_ISBLK(st.st_mode))
            uuids.insert(st.st_rdev, QFile::encodeName(name));
    }
    const std::optional<QByteArray> mountInfo = readSmallSystemFile(root + "/proc/self/mountinfo");
    return from(mountInfo.value_or(QByteArray()), uuids);
}

VolumeKeys VolumeKeys::from(const QByteArray &mountInfo, const QHash<dev_t, QByteArray> &uuidsByDevice)
{
    VolumeKeys keys;
    for (auto it = uuidsByDevice.begin(); it != uuidsByDevice.end(); ++it)
        keys.m_keys.insert(it.key(), "uuid:" + it.value());
    for (const QByteArray &line : mountInfo.split('\n')) {
        // ID PARENT MAJOR:MINOR ROOT MOUNTPOINT OPTIONS [TAGS…] - TYPE SOURCE SUPER
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() < 5 || separator < 0 || separator + 2 >= fields.size())
            continue;
        const QList<QByteArray> numbers = fields[2].split(':');
        bool majorOk = false, minorOk = false;
        const uint major = numbers.value(0).toUInt(&majorOk);
        const uint minor = numbers.value(1).toUInt(&minorOk);
        const QByteArray &type = fields[separator + 1];
        if (numbers.size() != 2 || !majorOk || !minorOk || !isNetworkType(type))
            continue;
        keys.m_keys.insert(makedev(major, minor), "net:" + type + ':' + unescaped(fields[separator + 2]));
    }
    return keys;
}

QByteArray VolumeKeys::keyOf(dev_t device) const
{
    if (const auto it = m_keys.constFind(device); it != m_keys.constEnd())
        return it.value();
    return "dev:" + QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
}

} // namespace nuvrel
