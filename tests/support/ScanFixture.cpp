#include "support/ScanFixture.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace nuvrel::test {
namespace {

QByteArray parentOf(const QByteArray &path)
{
    return path.left(path.lastIndexOf('/'));
}

bool makeParent(const QByteArray &path)
{
    return makeFolder(parentOf(path));
}

} // namespace

FixtureFolder::~FixtureFolder()
{
    // Depth first, never across a mount a failed test left behind.
    const auto removeEntry = [](const char *entry, const struct stat *, int, FTW *) {
        ::remove(entry);
        return 0;
    };
    ::nftw(path().constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

bool makeFolder(const QByteArray &path)
{
    return QDir().mkpath(QFile::decodeName(path));
}

bool writeFile(const QByteArray &path, qint64 size)
{
    if (!makeParent(path))
        return false;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool sized = ::ftruncate(fd, size) == 0;
    return ::close(fd) == 0 && sized;
}

bool makeLink(const QByteArray &target, const QByteArray &path)
{
    return makeParent(path) && ::symlink(target.constData(), path.constData()) == 0;
}

bool makeFifo(const QByteArray &path)
{
    return makeParent(path) && ::mkfifo(path.constData(), 0644) == 0;
}

bool makeSocket(const QByteArray &path)
{
    sockaddr_un address {};
    if (!makeParent(path) || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

bool makeCharacterDevice(const QByteArray &path)
{
    // The numbers of /dev/null: harmless even if something did open it.
    return makeParent(path) && ::mknod(path.constData(), S_IFCHR | 0644, makedev(1, 3)) == 0;
}

qint64 ownSize(const QByteArray &path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 ? st.st_size : -1;
}

ScopedMount ScopedMount::tmpfs(const QByteArray &target)
{
    const bool mounted = makeFolder(target)
        && ::mount("nuvrel-test", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64m") == 0;
    return ScopedMount(target, mounted);
}

ScopedMount ScopedMount::bind(const QByteArray &source, const QByteArray &target)
{
    const bool mounted = makeFolder(target) && ::mount(source.constData(), target.constData(), nullptr, MS_BIND, nullptr) == 0;
    return ScopedMount(target, mounted);
}

ScopedMount::ScopedMount(ScopedMount &&other) noexcept : m_target(other.m_target), m_mounted(other.m_mounted)
{
    other.m_mounted = false;
}

ScopedMount::~ScopedMount()
{
    if (m_mounted)
        ::umount2(m_target.constData(), MNT_DETACH);
}

WithoutFileAccessOverride::WithoutFileAccessOverride()
{
    __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
    if (::syscall(SYS_capget, &header, m_saved) != 0)
        return;
    __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3];
    std::memcpy(reduced, m_saved, sizeof reduced);
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        reduced[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
    m_changed = ::syscall(SYS_capset, &header, reduced) == 0;
}

WithoutFileAccessOverride::~WithoutFileAccessOverride()
{
    if (!m_changed)
        return;
    __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
    ::syscall(SYS_capset, &header, m_saved);
}

} // namespace nuvrel::test
