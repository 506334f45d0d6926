#pragma once

#include "NuvrelApp.h"
#include "platform/PreferencesStore.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <memory>

namespace nuvrel::test {

// A whole application on fixtures: a home folder, a system root holding a
// battery and memory readings, and a preferences file, all in one temporary
// folder. Nothing reaches the real home or the real settings.
class UiFixture
{
public:
    // A laptop has a battery under the system root; a desktop has none.
    enum class Machine { laptop, desktop };
    explicit UiFixture(Machine machine = Machine::laptop);

    bool isValid() const { return m_dir.isValid(); }
    PreferencesStore &preferences() { return *m_preferences; }
    // Builds the app (AppState included) on the fixture services.
    NuvrelApp &makeApp();
    NuvrelApp &app() { return *m_app; }
    // Builds and starts the app; the main window, or null on a QML failure.
    QQuickWindow *start();
    void stop() { m_app.reset(); }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<NuvrelApp> m_app;
};

// The item with this object name below root (depth first), or null.
QQuickItem *findItem(QQuickItem *root, const QString &objectName);
QQuickItem *findItem(QQuickWindow *window, const QString &objectName);
// Waits until the window has drawn two more frames.
bool waitForFrames(QQuickWindow *window, int frames = 2);
// A left click in the middle of the item, as the user makes it.
void click(QQuickItem *item);

} // namespace nuvrel::test
