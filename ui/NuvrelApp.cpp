#include "NuvrelApp.h"

#include "AppIconProvider.h"
#include "QmlAppState.h"
#include "ThumbnailProvider.h"
#include "WindowManager.h"

#include <QApplication>
#include <QMenu>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSystemTrayIcon>

namespace nuvrel {
namespace {

using namespace std::chrono_literals;

// Looks for a tray every 2 s for 2 minutes after a background start.
constexpr auto kTrayWaitInterval = 2s;
constexpr int kTrayLooks = 60;

} // namespace

NuvrelApp::NuvrelApp(PlatformServices services, QObject *parent)
    : QObject(parent), m_state(std::make_unique<AppState>(std::move(services)))
{
    QmlAppState::setInstance(m_state.get());
    m_engine = std::make_unique<QQmlApplicationEngine>();
    // Qt 6.4 does not search the module's resource prefix by itself.
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine owns the provider and goes before the state whose cache it reads.
    m_engine->addImageProvider(QLatin1String(ThumbnailProvider::providerId),
                               new ThumbnailProvider(m_state->thumbnailCache()));
    m_engine->addImageProvider(QLatin1String(AppIconProvider::providerId), new AppIconProvider);
    // Qt.quit() in QML ("Quit Nuvrel") only asks the engine; the application ends.
    connect(m_engine.get(), &QQmlEngine::quit, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    m_windows = std::make_unique<WindowManager>(*m_engine);
    WindowManager::setInstance(m_windows.get());
    QGuiApplication::setWindowIcon(appIcon());
    m_trayWait.setInterval(kTrayWaitInterval);
    connect(&m_trayWait, &QTimer::timeout, this, [this] {
        createTrayIcon();
        if (m_tray || --m_trayLooksLeft <= 0)
            m_trayWait.stop();
    });
    connect(m_state->monitors()->notifications(), &NotificationMonitor::openMainWindowRequested, m_windows.get(),
            &WindowManager::openMainWindowOn);
}

NuvrelApp::~NuvrelApp()
{
    // Windows go before the engine that built them, the engine before the
    // state its bindings read.
    m_tray.reset();
    m_windows.reset();
    m_engine.reset();
    QmlAppState::setInstance(nullptr);
}

bool NuvrelApp::start(StartMode mode)
{
    if (!m_windows->mainWindow())
        return false;
    if (mode == StartMode::withWindow) {
        m_windows->showMainWindow();
    } else {
        // Started to keep watch: closing a window it opens later does not
        // end it, tray or no tray.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        m_trayLooksLeft = kTrayLooks;
        m_trayWait.start();
    }
    createTrayIcon();
    if (m_tray)
        m_trayWait.stop();
    return true;
}

void NuvrelApp::activate()
{
    QQuickWindow *window = m_windows->mainWindow();
    if (window && (window->windowStates() & Qt::WindowMinimized))
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    m_windows->showMainWindow();
}

QIcon NuvrelApp::appIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/org.nuvrel.Nuvrel.png").arg(size), QSize(size, size));
    return icon;
}

void NuvrelApp::createTrayIcon()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_trayMenu = std::make_unique<QMenu>();
    connect(m_trayMenu->addAction(QStringLiteral("Open Nuvrel")), &QAction::triggered, m_windows.get(),
            &WindowManager::showMainWindow);
    connect(m_trayMenu->addAction(QStringLiteral("Settings")), &QAction::triggered, m_windows.get(),
            &WindowManager::openSettings);
    m_trayMenu->addSeparator();
    connect(m_trayMenu->addAction(QStringLiteral("Quit Nuvrel")), &QAction::triggered, qApp, &QCoreApplication::quit);

    m_tray = std::make_unique<QSystemTrayIcon>(appIcon());
    m_tray->setToolTip(QStringLiteral("Nuvrel"));
    m_tray->setContextMenu(m_trayMenu.get());
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_windows->togglePanel(m_tray->geometry());
    });
    m_tray->show();
    // With a tray the app lives on when its windows are closed.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

} // namespace nuvrel
