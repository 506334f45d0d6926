#include "platform/SystemDesktopServices.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace nuvrel {
namespace {

// A file browser that does not answer by then is taken to be missing.
constexpr int kRevealTimeoutMs = 10000;

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

} // namespace

QString fileUrlFor(const QByteArray &path)
{
    return QString::fromLatin1("file://" + path.toPercentEncoding("/"));
}

SystemDesktopServices::SystemDesktopServices(std::shared_ptr<ProcessRunner> runner) : m_runner(std::move(runner))
{}

void SystemDesktopServices::revealInFileBrowser(const QByteArray &path)
{
    // Only a program registered for folders opens one: without any, xdg-open
    // hands the folder to the web browser.
    const auto openFolder = [runner = m_runner, folder = folderOf(path)] {
        const ProcessResult handler = runner->run("xdg-mime", {"query", "default", "inode/directory"},
                                                  std::chrono::seconds(5));
        if (handler.succeeded() && !handler.standardOutput.trimmed().isEmpty())
            runner->startDetached("xdg-open", {folder});
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{fileUrlFor(path)} << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kRevealTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [openFolder](QDBusPendingCallWatcher *finished) {
                         if (finished->isError())
                             openFolder();
                         finished->deleteLater();
                     });
}

void SystemDesktopServices::openUrl(const QUrl &url)
{
    if (url.isValid() && !url.isRelative())
        m_runner->startDetached("xdg-open", {url.toEncoded()});
}

} // namespace nuvrel
