#pragma once

#include "NuvrelApp.h"
#include "support/FixturePlatform.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

namespace nuvrel::test {

// A whole application on fixture services (support/FixturePlatform.h) whose
// system root holds memory readings and, on a laptop, a battery. Nothing
// reaches the real home, settings or notification server.
class UiFixture
{
public:
    // A laptop has a battery under the system root; a desktop has none.
    enum class Machine { laptop, desktop };
    explicit UiFixture(Machine machine = Machine::laptop);

    bool isValid() const { return m_platform.isValid(); }
    PreferencesStore &preferences() { return m_platform.preferences(); }
    RecordingDesktopServices &desktop() { return m_platform.desktop(); }
    QByteArray home() const { return m_platform.home(); }
    QByteArray systemRoot() const { return m_platform.systemRoot(); }
    // Builds the app (AppState included) on the fixture services.
    NuvrelApp &makeApp();
    NuvrelApp &app() { return *m_app; }
    // Builds and starts the app; the main window, or null on a QML failure.
    QQuickWindow *start();
    void stop() { m_app.reset(); }
    // Replaces a reading under the system root ("/proc/meminfo", …).
    void writeSystemFile(const QString &absolutePath, const QByteArray &content);

private:
    FixturePlatform m_platform;
    std::unique_ptr<NuvrelApp> m_app;
};

// The item with this object name below root (depth first), or null.
QQuickItem *findItem(QQuickItem *root, const QString &objectName);
QQuickItem *findItem(QQuickWindow *window, const QString &objectName);
// The visible items with this object name below root, depth first.
QList<QQuickItem *> visibleItems(QQuickItem *root, const QString &objectName);
// Waits until the window has drawn two more frames.
bool waitForFrames(QQuickWindow *window, int frames = 2);
// A left click in the middle of the item, as the user makes it.
void click(QQuickItem *item);
// Selects the module and waits until its screen has come in; that screen,
// or null.
QQuickItem *showModule(QQuickWindow *main, AppState &state, AppModule module);

} // namespace nuvrel::test
