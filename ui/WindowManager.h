#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>
#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace nuvrel {

// Builds the main window and the one settings window from the QML module and
// brings them up; QML reaches it as the singleton "Windows".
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

    Q_INVOKABLE void showMainWindow();
    // Opens the settings window, or raises it when it is already open.
    Q_INVOKABLE void openSettings();

private:
    std::unique_ptr<QQuickWindow> load(const char *file);
    void bringUp(QQuickWindow *window);

    QQmlEngine &m_engine;
    std::unique_ptr<QQuickWindow> m_main;
    std::unique_ptr<QQuickWindow> m_settings;
};

} // namespace nuvrel
