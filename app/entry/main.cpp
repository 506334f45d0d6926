#include "platform/PlatformServices.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "ui/NuvrelApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NuvrelPlugin)

int main(int argc, char *argv[])
{
    // Help is text only: it must not need a display.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0 || qstrcmp(argv[i], "--help-all") == 0)
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nuvrel"));
    QApplication::setOrganizationName(QStringLiteral("Nuvrel"));
    // Names the menu entry and icon that the desktop shows for our windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.nuvrel.Nuvrel"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Nuvrel keeps this computer tidy and healthy."));
    parser.addHelpOption();
    const QCommandLineOption background(
        QStringLiteral("background"),
        QStringLiteral("Start without a window: tray icon and notifications only. The entry that opens Nuvrel "
                       "at login uses this."));
    parser.addOption(background);
    parser.process(application);
    const bool inBackground = parser.isSet(background);

    nuvrel::SingleInstance instance;
    if (instance.claim() == nuvrel::SingleInstance::Claim::heldByAnother) {
        // Already running: a background start has nothing to add, any other
        // start wants the window.
        if (inBackground || instance.activateRunning())
            return 0;
        QTextStream(stderr) << "nuvrel: Nuvrel is already running but does not answer\n";
        return 1;
    }

    nuvrel::NuvrelApp app(nuvrel::PlatformServices::forCurrentUser());
    QObject::connect(&instance, &nuvrel::SingleInstance::activationRequested, &app, &nuvrel::NuvrelApp::activate);
    if (!app.start(inBackground ? nuvrel::NuvrelApp::StartMode::background : nuvrel::NuvrelApp::StartMode::withWindow))
        return 1;
    nuvrel::quitOnTerminationSignals();
    return application.exec();
}
