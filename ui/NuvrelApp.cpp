#include "NuvrelApp.h"

#include "AppIconProvider.h"
#include "QmlAppState.h"
#include "SymbolIcon.h"
#include "ThumbnailProvider.h"
#include "WindowManager.h"

#include <QApplication>
#include <QMenu>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSystemTrayIcon>

namespace nuvrel {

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
    m_windows = std::make_unique<WindowManager>(*m_engine);
    WindowManager::setInstance(m_windows.get());
    connect(m_state->notificationMonitor(), &NotificationMonitor::openMainWindowRequested, m_windows.get(),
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

bool NuvrelApp::start()
{
    if (!m_windows->mainWindow())
        return false;
    m_windows->showMainWindow();
    createTrayIcon();
    return true;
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

    m_tray = std::make_unique<QSystemTrayIcon>(symbolIcon(QStringLiteral("gauge.with.dots.needle.bottom.50percent"),
                                                          QColor(0xAF, 0x52, 0xDE)));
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
