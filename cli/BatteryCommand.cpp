#include "app/BatteryReading.h"
#include "cli/Commands.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace nuvrel::cli {
namespace {

int run(CommandContext &context, const ParsedArguments &)
{
    // The figures as the app reads them at start-up.
    const BatteryReading battery = readBattery(context.services.locations);

    if (context.json) {
        QJsonObject object;
        object.insert(QStringLiteral("batteryLevel"), battery.level);
        object.insert(QStringLiteral("batteryIsCharging"), battery.isCharging);
        object.insert(QStringLiteral("batteryCycleCount"), battery.cycleCount);
        object.insert(QStringLiteral("batteryMaxCycles"), battery.maxCycles);
        object.insert(QStringLiteral("batteryDesignCapacity"), battery.designCapacity);
        object.insert(QStringLiteral("batteryCurrentMaxCapacity"), battery.currentMaxCapacity);
        object.insert(QStringLiteral("batteryHealthPercent"), battery.healthPercent);
        object.insert(QStringLiteral("batteryHealthRating"), rawValue(battery.healthRating));
        context.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
        return exitSuccess;
    }

    if (battery.level == -1) {
        context.out << "No battery\n";
        return exitSuccess;
    }
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const auto line = [&](const char *label, const QString &value) {
        context.out << QString::fromLatin1(label).leftJustified(17) << value << '\n';
    };
    line("Charge",
         QString::number(battery.level) + QStringLiteral(" %")
             + (battery.isCharging ? QStringLiteral(", charging") : QString()));
    line("Cycle count",
         english.toString(battery.cycleCount) + QStringLiteral(" of ") + english.toString(battery.maxCycles));
    line("Design capacity", english.toString(battery.designCapacity) + QStringLiteral(" mAh"));
    line("Full charge", english.toString(battery.currentMaxCapacity) + QStringLiteral(" mAh"));
    line("Health",
         QString::number(battery.healthPercent, 'f', 1) + QStringLiteral(" % (") + rawValue(battery.healthRating)
             + QLatin1Char(')'));
    return exitSuccess;
}

} // namespace

Command batteryCommand()
{
    return {
        "battery", QStringLiteral("Charge, cycle count, capacities and health of the internal battery"), {}, {}, run};
}

} // namespace nuvrel::cli
