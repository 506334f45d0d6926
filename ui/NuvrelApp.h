#pragma once

#include "app/AppState.h"
#include "platform/PlatformServices.h"

#include <QIcon>
#include <QObject>
#include <QTimer>
#include <memory>

class QQmlApplicationEngine;
class QSystemTrayIcon;
class QMenu;

namespace nuvrel {

class WindowManager;

// The application: the one AppState, handed to every window through the QML
// singleton, the main window, the single settings window and the tray icon.
class NuvrelApp : public QObject
{
    Q_OBJECT

public:
    enum class StartMode {
        withWindow,
        // Started with the session: tray icon and notifications only; the
        // window comes when the user asks for it.
        background,
    };

    explicit NuvrelApp(PlatformServices services, QObject *parent = nullptr);
    ~NuvrelApp() override;

    // Loads the interface and shows the main window (not in the background);
    // false when the interface could not be loaded.
    bool start(StartMode mode = StartMode::withWindow);
    // Brings the main window forward: shown, restored and raised. A second
    // start of the app asks for this.
    void activate();

    AppState &state() { return *m_state; }
    WindowManager &windows() { return *m_windows; }
    QQmlApplicationEngine &engine() { return *m_engine; }
    // Null where the desktop has no system tray; the app works without one.
    QSystemTrayIcon *trayIcon() const { return m_tray.get(); }

    // Nuvrel's own icon, in every size it ships.
    static QIcon appIcon();

private:
    void createTrayIcon();

    // Declared in the order they are built; torn down in reverse.
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<WindowManager> m_windows;
    std::unique_ptr<QMenu> m_trayMenu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    // At login the tray may come up after the app: look again for a while.
    QTimer m_trayWait;
    int m_trayLooksLeft = 0;
};

} // namespace nuvrel
