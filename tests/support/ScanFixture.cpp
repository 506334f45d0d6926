/*
 * Makes special fixture entries by raw path: sparse files of a given size, FIFOs, sockets and
 * device nodes. It also holds a temporary folder that is removed by bytes, a home and system root
 * pair, and a scope that drops file-access capabilities.
 */
#include "support/ScanFixture.h"

#include "support/FileFixture.h"

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace nuvrel::test {
namespace {

bool makeParent(const QByteArray &path)
{
    return testing::makeFolder(path.left(path.lastIndexOf('/')));
}

} // namespace

FixtureFolder::~FixtureFolder()
{
    testing::removeTree(path());
}

HomeAndRoot::HomeAndRoot()
{
    // Failures are ignored here; a later write under the folder makes its parents again.
    testing::makeFolder(home);
    testing::makeFolder(root);
}

PlatformServices HomeAndRoot::services() const
{
    PlatformServices services;
    services.locations = Locations::at(home, root);
    return services;
}

bool writeFile(const QByteArray &path, qint64 size)
{
    if (!makeParent(path))
        return false;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // ftruncate sets the size without writing data, so the file is sparse.
    const bool sized = ::ftruncate(fd, size) == 0;
    return ::close(fd) == 0 && sized;
}

bool makeFifo(const QByteArray &path)
{
    return makeParent(path) && ::mkfifo(path.constData(), 0644) == 0;
}

bool makeSocket(const QByteArray &path)
{
    sockaddr_un address{};
    // sun_path needs room for the terminating zero byte, which the zero-initialised address
    // supplies, so a path that fills it fails.
    if (!makeParent(path) || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // bind creates the socket node on disk; closing the socket leaves the node in place.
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
    struct stat st = {};
    return ::lstat(path.constData(), &st) == 0 ? st.st_size : -1;
}

WithoutFileAccessOverride::WithoutFileAccessOverride()
{
    // Version 3 uses two data structs, sized by _LINUX_CAPABILITY_U32S_3.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    if (::syscall(SYS_capget, &header, m_saved) != 0)
        return;
    __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3];
    std::memcpy(reduced, m_saved, sizeof reduced);
    // Only the effective set is reduced; the permitted set keeps them, which lets the destructor
    // restore them.
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        reduced[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
    // m_changed stays false when capset fails, so the destructor restores nothing.
    m_changed = ::syscall(SYS_capset, &header, reduced) == 0;
}

WithoutFileAccessOverride::~WithoutFileAccessOverride()
{
    if (!m_changed)
        return;
    // Puts back the effective set saved by the constructor.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    ::syscall(SYS_capset, &header, m_saved);
}

} // namespace nuvrel::test
