#pragma once

#include "platform/PlatformServices.h"

#include <QTemporaryDir>

namespace nuvrel {

// A throw-away system root with a home folder inside it, for tests that read
// /proc and /sys: files are written by their absolute system path.
class SystemRootFixture
{
public:
    SystemRootFixture();

    bool isValid() const { return m_dir.isValid(); }
    QByteArray root() const;
    // Services with home and system root inside the fixture and no
    // notifier, preferences or desktop services.
    PlatformServices services() const;

    // Writes contents to absolutePath under the root, creating its folders.
    bool write(const QByteArray &absolutePath, const QByteArray &contents) const;
    bool remove(const QByteArray &absolutePath) const;

private:
    QTemporaryDir m_dir;
};

} // namespace nuvrel
