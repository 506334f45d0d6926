#include "WindowManager.h"

#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace nuvrel {
namespace {
QPointer<WindowManager> s_instance;
} // namespace

WindowManager::WindowManager(QQmlEngine &engine, QObject *parent) : QObject(parent), m_engine(engine) { }

WindowManager::~WindowManager() = default;

void WindowManager::setInstance(WindowManager *manager)
{
    s_instance = manager;
}

WindowManager *WindowManager::create(QQmlEngine *, QJSEngine *)
{
    Q_ASSERT(s_instance);
    QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    return s_instance;
}

std::unique_ptr<QQuickWindow> WindowManager::load(const char *file)
{
    QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Nuvrel/") + QLatin1String(file)));
    std::unique_ptr<QObject> object(component.create());
    if (!object) {
        // A broken build: say why before giving up.
        qCritical().noquote() << component.errorString();
        return nullptr;
    }
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    if (!window)
        return nullptr;
    object.release();
    return std::unique_ptr<QQuickWindow>(window);
}

void WindowManager::bringUp(QQuickWindow *window)
{
    if (!window)
        return;
    const bool alreadyShown = window->isVisible();
    window->show();
    if (alreadyShown)
        window->raise();
    window->requestActivate();
}

QQuickWindow *WindowManager::mainWindow()
{
    if (!m_main)
        m_main = load("MainWindow.qml");
    return m_main.get();
}

void WindowManager::showMainWindow()
{
    bringUp(mainWindow());
}

void WindowManager::openSettings()
{
    if (!m_settings)
        m_settings = load("SettingsWindow.qml");
    bringUp(m_settings.get());
}

} // namespace nuvrel
