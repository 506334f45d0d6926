#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QtQml/qqml.h>
#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace nuvrel {

// Builds the main window, the one settings window and the tray panel from the
// QML module and brings them up; QML reaches it as the singleton "Windows".
class WindowManager : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Windows)
    QML_SINGLETON

public:
    explicit WindowManager(QQmlEngine &engine, QObject *parent = nullptr);
    ~WindowManager() override;

    // NOTE: must be called before QML first uses "Windows".
    static void setInstance(WindowManager *manager);
    static WindowManager *create(QQmlEngine *engine, QJSEngine *scriptEngine);

    // Built on first use; null when the QML failed to load.
    QQuickWindow *mainWindow();
    QQuickWindow *settingsWindow() const { return m_settings.get(); }
    QQuickWindow *panelWindow() const { return m_panel.get(); }

    Q_INVOKABLE void showMainWindow();
    // Opens the settings window, or raises it when it is already open.
    Q_INVOKABLE void openSettings();

    // Shows the tray panel by the tray icon's rectangle (screen coordinates),
    // or hides it when it is open. An empty rectangle (no tray) puts it in
    // the top-right corner of the screen.
    void togglePanel(const QRect &trayIcon);
    Q_INVOKABLE void showPanel();
    // From the panel or a notification: the panel closes first. module is
    // an AppModule; -1 keeps the selected module.
    Q_INVOKABLE void openMainWindowOn(int module);
    // From the panel, on the selected module.
    Q_INVOKABLE void openMainWindowFromPanel();
    Q_INVOKABLE void openSettingsFromPanel();

private:
    std::unique_ptr<QQuickWindow> load(const char *file);
    void bringUp(QQuickWindow *window);
    void openPanel(const QRect &trayIcon);
    void closePanel();

    QQmlEngine &m_engine;
    std::unique_ptr<QQuickWindow> m_main;
    std::unique_ptr<QQuickWindow> m_settings;
    std::unique_ptr<QQuickWindow> m_panel;
    QElapsedTimer m_panelClosed;
};

} // namespace nuvrel
