#include "WindowManager.h"

#include "QmlAppState.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <algorithm>

namespace nuvrel {
namespace {
QPointer<WindowManager> s_instance;

// Room left for the title bar and borders the window manager adds.
constexpr int kFrameAllowance = 48;

// Shrinks the window to the screen's free area (less its frame) and centres
// it there, so that a small screen shows all of it.
void fitOnScreen(QQuickWindow &window)
{
    QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize room(area.width() - kFrameAllowance / 2, area.height() - kFrameAllowance);
    const QSize size = window.size().boundedTo(room).expandedTo(window.minimumSize().boundedTo(room));
    window.resize(size);
    // Most of the allowance goes above: the title bar sits on top of the client area.
    window.setPosition(area.left() + (area.width() - size.width()) / 2,
                       area.top() + kFrameAllowance * 3 / 4 + (room.height() - size.height()) / 2);
}
} // namespace

WindowManager::WindowManager(QQmlEngine &engine, QObject *parent) : QObject(parent), m_engine(engine)
{}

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
    if (!m_settings) {
        m_settings = load("SettingsWindow.qml");
        if (m_settings)
            fitOnScreen(*m_settings);
    }
    bringUp(m_settings.get());
}

void WindowManager::togglePanel(const QRect &trayIcon)
{
    if (m_panel && m_panel->isVisible()) {
        closePanel();
        return;
    }
    // A click on the tray icon first takes the focus from the open panel,
    // which closes; that click must not open it again at once.
    if (m_panelClosed.isValid() && m_panelClosed.elapsed() < 300)
        return;
    openPanel(trayIcon);
}

void WindowManager::openPanel(const QRect &trayIcon)
{
    if (!m_panel) {
        m_panel = load("MenuBarPanel.qml");
        if (!m_panel)
            return;
        connect(m_panel.get(), &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible)
                m_panelClosed.start();
        });
    }
    // Below the icon of a tray at the top, above one at the bottom; always
    // within the screen.
    QScreen *screen = trayIcon.isEmpty() ? nullptr : QGuiApplication::screenAt(trayIcon.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QSize size = m_panel->size();
    QPoint position;
    if (trayIcon.isEmpty()) {
        position = QPoint(area.right() - size.width() - 8, area.top() + 8);
    } else {
        position.setX(trayIcon.center().x() - size.width() / 2);
        const bool trayAtTop = trayIcon.center().y() < area.center().y();
        position.setY(trayAtTop ? trayIcon.bottom() + 4 : trayIcon.top() - size.height() - 4);
    }
    if (!area.isEmpty()) {
        position.setX(std::clamp(position.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        position.setY(std::clamp(position.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    }
    m_panel->setPosition(position);
    bringUp(m_panel.get());
}

void WindowManager::showPanel()
{
    if (!m_panel || !m_panel->isVisible())
        openPanel(QRect());
}

void WindowManager::closePanel()
{
    if (m_panel)
        m_panel->close();
}

void WindowManager::openMainWindowOn(int module)
{
    closePanel();
    // Setting an unchanged module notifies nobody.
    if (module >= 0) {
        if (AppState *state = QmlAppState::instance())
            state->setSelectedModuleIndex(module);
    }
    showMainWindow();
}

void WindowManager::openMainWindowFromPanel()
{
    closePanel();
    showMainWindow();
}

void WindowManager::openSettingsFromPanel()
{
    closePanel();
    openSettings();
}

} // namespace nuvrel
