#include "support/SystemRootFixture.h"

#include "support/FileFixture.h"

#include <QDir>
#include <QFile>

namespace nuvrel {

SystemRootFixture::SystemRootFixture()
{
    if (m_dir.isValid())
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
}

QByteArray SystemRootFixture::root() const
{
    return QFile::encodeName(m_dir.path());
}

PlatformServices SystemRootFixture::services() const
{
    PlatformServices services;
    services.locations = Locations::at(root() + "/home", root());
    return services;
}

bool SystemRootFixture::write(const QByteArray &absolutePath, const QByteArray &contents) const
{
    return testing::writeFile(root() + absolutePath, contents);
}

bool SystemRootFixture::remove(const QByteArray &absolutePath) const
{
    return QFile::remove(QFile::decodeName(root() + absolutePath));
}

} // namespace nuvrel
