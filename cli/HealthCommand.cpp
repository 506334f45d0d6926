#include "app/BatteryReading.h"
#include "app/DiskAnalyzer.h"
#include "app/model/PlatformWords.h"
#include "app/MacHealth.h"
#include "cli/TextTable.h"
#include "cli/Commands.h"
#include "cli/QuietServices.h"
#include "monitors/PerformanceMonitor.h"
#include "platform/FileInfo.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace nuvrel::cli {
namespace {

int run(CommandContext &context, const ParsedArguments &)
{
    // The figures as the app reads them at start-up: disk, battery and one
    // memory sample.
    const auto [totalDiskSpace, freeDiskSpace] = DiskAnalyzer(context.services.locations).getDiskSpace();
    PerformanceMonitor performance(withoutNotifier(context.services));
    performance.update();
    const BatteryReading battery = readBattery(context.services.locations);
    // An unread disk would read as 0 bytes free and so as "Poor"; say that
    // the disk could not be read instead of giving a false verdict.
    if (totalDiskSpace <= 0) {
        context.err << "nuvrel-cli health: cannot read the volume that holds "
                    << terminalPath(context.services.locations.home) << '\n';
        return exitFailure;
    }
    const QString pressure = performance.memoryPressure();
    const HealthVerdict verdict = healthVerdict(freeDiskSpace, pressure, battery.healthRating);
    const bool hasBattery = battery.level >= 0;

    if (context.json) {
        QJsonObject recommendation;
        recommendation.insert(QStringLiteral("message"), verdict.recommendation.message);
        recommendation.insert(QStringLiteral("button"), verdict.recommendation.buttonTitle);
        recommendation.insert(QStringLiteral("module"), rawValue(verdict.recommendation.module));
        QJsonObject object;
        object.insert(QStringLiteral("status"), verdict.status);
        object.insert(QStringLiteral("freeDiskSpace"), freeDiskSpace);
        object.insert(QStringLiteral("totalDiskSpace"), totalDiskSpace);
        object.insert(QStringLiteral("memoryPressure"), pressure);
        object.insert(QStringLiteral("batteryLevel"), battery.level);
        object.insert(QStringLiteral("batteryHealthRating"), rawValue(battery.healthRating));
        object.insert(QStringLiteral("recommendation"), recommendation);
        context.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
        return exitSuccess;
    }

    const auto line = [&](const QString &label, const QString &value) {
        context.out << label.leftJustified(17) << value << '\n';
    };
    line(PlatformWords::text(QStringLiteral("Mac Health")), verdict.status);
    line(QStringLiteral("Free disk space"), QString::number(verdict.freeGiB, 'f', 1) + QStringLiteral(" GB"));
    line(QStringLiteral("Memory pressure"), pressure);
    line(QStringLiteral("Battery health"), hasBattery ? rawValue(battery.healthRating) : QStringLiteral("No battery"));
    line(QStringLiteral("Recommendation"), verdict.recommendation.message);
    line(QString(),
         verdict.recommendation.buttonTitle + QStringLiteral(" (") + rawValue(verdict.recommendation.module)
             + QLatin1Char(')'));
    return exitSuccess;
}

} // namespace

Command healthCommand()
{
    return {"health",
            QStringLiteral("The one-glance verdict of the tray panel and its recommendation, from fresh disk, "
                           "memory and battery readings"),
            {},
            {},
            run};
}

} // namespace nuvrel::cli
