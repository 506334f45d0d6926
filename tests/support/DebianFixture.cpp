#include "support/DebianFixture.h"

#include "support/FileFixture.h"

#include <QBuffer>
#include <QImage>

namespace nuvrel::testing {

bool installDebianApplication(const QByteArray &systemRoot, const DebianApplication &application)
{
    const QByteArray listed = "/usr/share/applications/" + application.desktopFile;
    QByteArray entry = "[Desktop Entry]\nType=Application\nName=" + application.name.toUtf8()
        + "\nExec=" + application.package + "\n";
    if (!application.icon.isEmpty())
        entry += "Icon=" + application.icon.toUtf8() + "\n";
    QByteArray stanza = "Package: " + application.package + "\nStatus: install ok installed\n";
    if (application.essential)
        stanza += "Essential: yes\n";
    stanza += "Priority: optional\nInstalled-Size: " + QByteArray::number(application.installedKiB)
        + "\nDescription: fixture\n a package made for a test\n\n";
    const QByteArray status = systemRoot + "/var/lib/dpkg/status";
    return writeFile(systemRoot + listed, entry)
        && writeFile(systemRoot + "/var/lib/dpkg/info/" + application.package + ".list",
                     "/.\n/usr\n/usr/share\n/usr/share/applications\n" + listed + "\n")
        && writeFile(status, readFile(status) + stanza);
}

bool installThemeIcon(const QByteArray &themeRoot, const QString &icon)
{
    const QByteArray theme = themeRoot + "/hicolor";
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(QColor(0x30, 0x90, 0xe0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return writeFile(theme + "/index.theme",
                     "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n")
        && writeFile(theme + "/48x48/apps/" + icon.toUtf8() + ".png", png);
}

} // namespace nuvrel::testing
