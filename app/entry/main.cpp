#include "platform/PlatformServices.h"
#include "platform/SystemDesktopServices.h"
#include "ui/NuvrelApp.h"

#include <QApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NuvrelPlugin)

namespace {

// The real services of the current user. NOTE: to be replaced by
// PlatformServices::forCurrentUser(), which builds the same set.
nuvrel::PlatformServices currentUserServices()
{
    nuvrel::PlatformServices services;
    services.locations = nuvrel::Locations::forCurrentUser();
    services.preferences = std::make_shared<nuvrel::PreferencesStore>(nuvrel::PreferencesStore::defaultFilePath());
    services.clock = std::make_shared<nuvrel::Clock>();
    services.processRunner = std::make_shared<nuvrel::SystemProcessRunner>();
    services.desktop = std::make_shared<nuvrel::SystemDesktopServices>(services.processRunner);
    return services;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nuvrel"));
    QApplication::setOrganizationName(QStringLiteral("Nuvrel"));

    nuvrel::NuvrelApp app(currentUserServices());
    if (!app.start())
        return 1;
    return application.exec();
}
