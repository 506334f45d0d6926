#include "platform/FileInfo.h"
#include "scanners/StartupPlaces.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace nuvrel {
namespace {

// A manifest names the program the browser starts for an extension that
// asks for it by name: "path", absolute on Linux.
void readManifest(PlaceReading &reading, const QByteArray &path, const QByteArray &location)
{
    const Category category = Category::nativeMessaging;
    if (reading.isStock(location))
        return;
    const std::optional<QByteArray> content = reading.read(category, path);
    if (!content)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(*content);
    const QString program = document.object().value(QLatin1String("path")).toString();
    reading.remember(category, path, {program}, {0}, *content);
    LineVerdict verdict;
    if (!document.isObject()) {
        verdict.issues << QStringLiteral("Unreadable manifest");
    } else if (program.isEmpty()) {
        verdict.issues << QStringLiteral("No binary specified");
    } else {
        verdict.program = program;
    }
    reading.addFinding(category, path, 0, program, verdict);
}

} // namespace

void readNativeMessagingHosts(PlaceReading &reading)
{
    const Category category = Category::nativeMessaging;
    for (const char *folder :
         {".mozilla/native-messaging-hosts", ".config/chromium/NativeMessagingHosts",
          ".config/google-chrome/NativeMessagingHosts", ".config/BraveSoftware/Brave-Browser/NativeMessagingHosts",
          ".config/microsoft-edge/NativeMessagingHosts", ".config/vivaldi/NativeMessagingHosts"}) {
        const QByteArray path = reading.inHome(folder);
        for (const QByteArray &name : reading.names(category, path)) {
            if (name.endsWith(".json"))
                readManifest(reading, path + '/' + name, {});
        }
    }
    for (const char *folder : {"/usr/lib/mozilla/native-messaging-hosts", "/usr/lib64/mozilla/native-messaging-hosts",
                               "/etc/chromium/native-messaging-hosts", "/etc/opt/chrome/native-messaging-hosts",
                               "/etc/opt/edge/native-messaging-hosts"}) {
        const QByteArray location(folder);
        for (const QByteArray &name : reading.names(category, reading.inSystem(location))) {
            if (name.endsWith(".json"))
                readManifest(reading, reading.inSystem(location + '/' + name), location + '/' + name);
        }
    }
}

} // namespace nuvrel
