#pragma once

#include "app/AppState.h"
#include "platform/PlatformServices.h"

#include <QObject>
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
    explicit NuvrelApp(PlatformServices services, QObject *parent = nullptr);
    ~NuvrelApp() override;

    // Shows the main window; false when the interface could not be loaded.
    bool start();

    AppState &state() { return *m_state; }
    WindowManager &windows() { return *m_windows; }
    QQmlApplicationEngine &engine() { return *m_engine; }
    // Null where the desktop has no system tray; the app works without one.
    QSystemTrayIcon *trayIcon() const { return m_tray.get(); }

private:
    void createTrayIcon();

    // Declared in the order they are built; torn down in reverse.
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<WindowManager> m_windows;
    std::unique_ptr<QMenu> m_trayMenu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
};

} // namespace nuvrel
