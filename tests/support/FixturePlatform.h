#pragma once

#include "platform/PlatformServices.h"
#include "support/FakeProcessRunner.h"
#include "support/FixedClock.h"
#include "support/RecordingDesktopServices.h"
#include "support/RecordingNotifier.h"

#include <QTemporaryDir>
#include <memory>

namespace nuvrel {

// Platform services over a temporary folder of their own: the home folder
// (root/home), the system root (root/system) and the settings file
// (root/settings/Nuvrel.conf) all live inside it, so nothing reaches the
// real home, /tmp, Trash or settings. Notifications and desktop calls are
// recorded, tools are scripted and the clock stands still. Fill it with the
// byte-path helpers of support/FileFixture.h.
class FixturePlatform
{
public:
    FixturePlatform();
    // Removes the whole folder, including names that are not valid UTF-8
    // (which QTemporaryDir cannot remove).
    ~FixturePlatform();
    FixturePlatform(const FixturePlatform &) = delete;
    FixturePlatform &operator=(const FixturePlatform &) = delete;

    // False when the temporary folder could not be made.
    bool isValid() const { return m_valid; }

    QByteArray root() const;
    QByteArray home() const { return m_services.locations.home; }
    QByteArray systemRoot() const { return m_services.locations.systemRoot; }
    QString settingsFile() const;

    const PlatformServices &services() const { return m_services; }
    RecordingNotifier &notifier() const { return *m_notifier; }
    RecordingDesktopServices &desktop() const { return *m_desktop; }
    FixedClock &clock() const { return *m_clock; }
    FakeProcessRunner &processRunner() const { return *m_processRunner; }
    PreferencesStore &preferences() const { return *m_services.preferences; }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<RecordingDesktopServices> m_desktop = std::make_shared<RecordingDesktopServices>();
    std::shared_ptr<FixedClock> m_clock;
    std::shared_ptr<FakeProcessRunner> m_processRunner = std::make_shared<FakeProcessRunner>();
    PlatformServices m_services;
};

} // namespace nuvrel
