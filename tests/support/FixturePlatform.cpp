/*
 * Builds PlatformServices over a temporary folder of its own: the shared fakes are also handed to
 * the services struct, preferences use a settings file in the folder, and the home and system
 * folders are made up front. The destructor removes the folder by raw bytes.
 */
#include "support/FixturePlatform.h"

#include "support/FileFixture.h"

#include <QFile>
#include <QStandardPaths>

namespace nuvrel {

FixturePlatform::FixturePlatform() : m_clock(std::make_shared<FixedClock>(QDateTime(QDate(2025, 6, 2), QTime(10, 30))))
{
    // Anything that still asks QStandardPaths gets Qt's test folders.
    QStandardPaths::setTestModeEnabled(true);

    // encodeName gives the local 8-bit bytes of the path, the form the byte-path helpers take.
    const QByteArray base = QFile::encodeName(m_dir.path());
    m_services.locations = Locations::at(base + "/home", base + "/system");
    m_services.preferences = std::make_shared<PreferencesStore>(settingsFile());
    m_services.notifier = m_notifier;
    m_services.desktop = m_desktop;
    m_services.clock = m_clock;
    m_services.processRunner = m_processRunner;
    // Short-circuits, so no folders are made when the temporary folder is invalid.
    m_valid = m_dir.isValid() && testing::makeFolder(home()) && testing::makeFolder(systemRoot());
}

FixturePlatform::~FixturePlatform()
{
    if (m_dir.isValid())
        testing::removeTree(root());
}

QByteArray FixturePlatform::root() const
{
    return QFile::encodeName(m_dir.path());
}

QString FixturePlatform::settingsFile() const
{
    // Only the path is computed here; nothing creates the settings folder at this point.
    return m_dir.filePath(QStringLiteral("settings/Nuvrel.conf"));
}

} // namespace nuvrel
