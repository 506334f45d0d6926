#include "app/AppState.h"
#include "app/BatteryHealth.h"
#include "cli/Commands.h"
#include "cli/QuietServices.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace nuvrel::cli {
namespace {

int run(CommandContext &context, const ParsedArguments &)
{
    // The figures as the app reads them at start-up.
    const AppState state(withoutNotifier(context.services));

    if (context.json) {
        QJsonObject object;
        object.insert(QStringLiteral("batteryLevel"), state.batteryLevel());
        object.insert(QStringLiteral("batteryIsCharging"), state.batteryIsCharging());
        object.insert(QStringLiteral("batteryCycleCount"), state.batteryCycleCount());
        object.insert(QStringLiteral("batteryMaxCycles"), state.batteryMaxCycles());
        object.insert(QStringLiteral("batteryDesignCapacity"), state.batteryDesignCapacity());
        object.insert(QStringLiteral("batteryCurrentMaxCapacity"), state.batteryCurrentMaxCapacity());
        object.insert(QStringLiteral("batteryHealthPercent"), state.batteryHealthPercent());
        object.insert(QStringLiteral("batteryHealthRating"), rawValue(state.batteryHealthRating()));
        context.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
        return exitSuccess;
    }

    if (state.batteryLevel() == -1) {
        context.out << "No battery\n";
        return exitSuccess;
    }
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const auto line = [&](const char *label, const QString &value) {
        context.out << QString::fromLatin1(label).leftJustified(17) << value << '\n';
    };
    line("Charge",
         QString::number(state.batteryLevel()) + QStringLiteral(" %")
             + (state.batteryIsCharging() ? QStringLiteral(", charging") : QString()));
    line("Cycle count",
         english.toString(state.batteryCycleCount()) + QStringLiteral(" of ")
             + english.toString(state.batteryMaxCycles()));
    line("Design capacity", english.toString(state.batteryDesignCapacity()) + QStringLiteral(" mAh"));
    line("Full charge", english.toString(state.batteryCurrentMaxCapacity()) + QStringLiteral(" mAh"));
    line("Health",
         QString::number(state.batteryHealthPercent(), 'f', 1) + QStringLiteral(" % (")
             + rawValue(state.batteryHealthRating()) + QLatin1Char(')'));
    return exitSuccess;
}

} // namespace

Command batteryCommand()
{
    return {
        "battery", QStringLiteral("Charge, cycle count, capacities and health of the internal battery"), {}, {}, run};
}

} // namespace nuvrel::cli
