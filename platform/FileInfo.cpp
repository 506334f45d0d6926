#include "platform/FileInfo.h"

#include "platform/StatInfo.h"

#include <QSet>
#include <QStringDecoder>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvrel {

std::optional<FileInfo> fileInfo(const QByteArray &path)
{
    return statAt(AT_FDCWD, path.constData());
}

bool pathExists(const QByteArray &path)
{
    struct stat st = {};
    return ::stat(path.constData(), &st) == 0;
}

bool isDirectoryPath(const QByteArray &path)
{
    struct stat st = {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QList<QByteArray> directoryChildren(const QByteArray &path)
{
    QList<QByteArray> names;
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

QByteArray fileName(const QByteArray &path)
{
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf('/');
    return slash < 0 ? trimmed : trimmed.mid(slash + 1);
}

QString displayName(const QByteArray &bytes)
{
    // Invalid sequences become U+FFFD; the bytes themselves are kept elsewhere.
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

bool isPackageName(const QByteArray &name)
{
    static const QSet<QByteArray> extensions{
        "app",          "appex",       "bundle",        "framework", "plugin",      "kext",      "photoslibrary",
        "musiclibrary", "tvlibrary",   "imovielibrary", "fcpbundle", "logicx",      "band",      "pages",
        "numbers",      "key",         "rtfd",          "xcodeproj", "xcworkspace", "xcarchive", "playground",
        "prefpane",     "qlgenerator", "mdimporter",    "saver",     "component",   "vst",       "vst3"};
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0 || dot == name.size() - 1)
        return false;
    return extensions.contains(name.mid(dot + 1).toLower());
}

} // namespace nuvrel
