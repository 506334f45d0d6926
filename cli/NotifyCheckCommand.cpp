#include "cli/Commands.h"
#include "monitors/NotificationMonitor.h"
#include "monitors/PerformanceMonitor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace nuvrel::cli {
namespace {

// Keeps what the monitor would post instead of showing it.
class CollectingNotifier final : public Notifier
{
public:
    const QList<NotificationMonitor::Notification> &posted() const { return m_posted; }

    void requestAuthorization() override {}
    void post(const QString &identifier, const QString &title, const QString &body) override
    {
        m_posted.append({identifier, title, body});
    }

private:
    QList<NotificationMonitor::Notification> m_posted;
};

int run(CommandContext &context, const ParsedArguments &)
{
    auto collected = std::make_shared<CollectingNotifier>();
    PlatformServices services = context.services;
    services.notifier = collected;

    PerformanceMonitor performance(services);
    performance.update(); // memory pressure needs one sample, not an interval
    NotificationMonitor monitor(services);
    monitor.runEveryCheckOnce(&performance);

    if (context.json) {
        QJsonArray notifications;
        for (const NotificationMonitor::Notification &notification : collected->posted())
            notifications.append(QJsonObject{{QStringLiteral("identifier"), notification.identifier},
                                             {QStringLiteral("title"), notification.title},
                                             {QStringLiteral("body"), notification.body}});
        context.out << QJsonDocument(QJsonObject{{QStringLiteral("notifications"), notifications}})
                           .toJson(QJsonDocument::Indented);
        return exitSuccess;
    }
    if (collected->posted().isEmpty()) {
        context.out << "No notifications would be posted.\n";
        return exitSuccess;
    }
    for (const NotificationMonitor::Notification &notification : collected->posted())
        context.out << notification.title << "\n  " << notification.body << "\n  [" << notification.identifier << "]\n";
    return exitSuccess;
}

} // namespace

Command notifyCheckCommand()
{
    return {"notify-check",
            QStringLiteral("Runs every background check once with the stored settings and prints the notifications "
                           "it would post, posting none"),
            {},
            {},
            run};
}

} // namespace nuvrel::cli
