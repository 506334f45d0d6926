#include "cli/Commands.h"
#include "cli/TextTable.h"
#include "monitors/WiFiMonitor.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace nuvrel::cli {
namespace {

QJsonObject asJson(const WiFiMonitor &wifi)
{
    QJsonObject object;
    object.insert(QStringLiteral("isConnected"), wifi.isConnected());
    object.insert(QStringLiteral("ssid"), wifi.ssid() ? QJsonValue(*wifi.ssid()) : QJsonValue(QJsonValue::Null));
    object.insert(QStringLiteral("signalStrength"), wifi.signalStrength());
    object.insert(QStringLiteral("signalQuality"), wifi.signalQuality());
    object.insert(QStringLiteral("linkSpeed"), wifi.linkSpeed());
    object.insert(QStringLiteral("channel"), wifi.channel());
    object.insert(QStringLiteral("band"), wifi.band());
    object.insert(QStringLiteral("security"), wifi.security());
    return object;
}

QString asTable(const WiFiMonitor &wifi)
{
    if (!wifi.isConnected())
        return QStringLiteral("Wi-Fi: not connected\n");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    using Align = TextTable::Align;
    TextTable table({QStringLiteral("Wi-Fi"), QString()}, {Align::left, Align::left});
    table.addRow({QStringLiteral("Network"), *wifi.ssid()});
    table.addRow(
        {QStringLiteral("Signal"), QStringLiteral("%1 dBm (%2)").arg(wifi.signalStrength()).arg(wifi.signalQuality())});
    table.addRow({QStringLiteral("Transmit rate"), english.toString(wifi.linkSpeed()) + QStringLiteral(" Mbit/s")});
    const QString channel = QString::number(wifi.channel());
    table.addRow({QStringLiteral("Channel"),
                  wifi.band().isEmpty() ? channel : QStringLiteral("%1 (%2)").arg(channel, wifi.band())});
    table.addRow({QStringLiteral("Security"), wifi.security()});
    return table.render();
}

int run(CommandContext &context, const ParsedArguments &)
{
    WiFiMonitor wifi(context.services);
    QCoro::waitFor(wifi.refresh());
    if (context.json)
        context.out << QJsonDocument(asJson(wifi)).toJson(QJsonDocument::Indented);
    else
        context.out << asTable(wifi);
    return exitSuccess;
}

} // namespace

Command wifiCommand()
{
    return {"wifi", QStringLiteral("The Wi-Fi link: network, signal, rate, channel and security"), {}, {}, run};
}

} // namespace nuvrel::cli
