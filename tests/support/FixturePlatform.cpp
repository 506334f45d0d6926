#include "support/FixturePlatform.h"

#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvrel {

FixturePlatform::FixturePlatform()
    : m_clock(std::make_shared<FixedClock>(QDateTime(QDate(2025, 6, 2), QTime(10, 30))))
{
    // Anything that still asks QStandardPaths gets Qt's test folders.
    QStandardPaths::setTestModeEnabled(true);

    const QByteArray base = QFile::encodeName(m_dir.path());
    m_services.locations = Locations::at(base + "/home", base + "/system");
    m_services.preferences = std::make_shared<PreferencesStore>(settingsFile());
    m_services.notifier = m_notifier;
    m_services.desktop = m_desktop;
    m_services.clock = m_clock;
    m_services.processRunner = m_processRunner;
    m_valid = m_dir.isValid() && makeFolder(home()) && makeFolder(systemRoot());
}

FixturePlatform::~FixturePlatform()
{
    if (!m_dir.isValid())
        return;
    // Children first, links removed and never followed, other mounts left alone.
    const auto removeEntry = [](const char *path, const struct stat *, int, FTW *) {
        ::remove(path); // what cannot be removed stays; the walk goes on
        return 0;
    };
    ::nftw(root().constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

QByteArray FixturePlatform::root() const
{
    return QFile::encodeName(m_dir.path());
}

QString FixturePlatform::settingsFile() const
{
    return m_dir.filePath(QStringLiteral("settings/Nuvrel.conf"));
}

bool FixturePlatform::makeFolder(const QByteArray &path)
{
    for (qsizetype slash = path.indexOf('/', 1); ; slash = path.indexOf('/', slash + 1)) {
        const QByteArray prefix = slash < 0 ? path : path.left(slash);
        if (::mkdir(prefix.constData(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            break;
    }
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FixturePlatform::writeFile(const QByteArray &path, const QByteArray &content)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0 && !makeFolder(path.left(slash)))
        return false;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + written, size_t(content.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    return ::close(fd) == 0 && written == content.size();
}

} // namespace nuvrel
