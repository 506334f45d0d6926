#include "platform/PlatformServices.h"
#include "ui/NuvrelApp.h"

#include <QApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NuvrelPlugin)

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nuvrel"));
    QApplication::setOrganizationName(QStringLiteral("Nuvrel"));

    nuvrel::NuvrelApp app(nuvrel::PlatformServices::forCurrentUser());
    if (!app.start())
        return 1;
    return application.exec();
}
