#include "app/model/PreferenceKeys.h"

namespace nuvrel::PreferenceKeys {
namespace {

Entry entry(BoolKey key)
{
    return {key.name, ValueType::boolean, key.screenDefault, {}};
}

Entry entry(StringKey key, QStringList choices)
{
    return {key.name, ValueType::string, QString(key.screenDefault), std::move(choices)};
}

Entry entry(DateKey key)
{
    return {key.name, ValueType::date, {}, {}};
}

Entry entry(StringListKey key)
{
    return {key.name, ValueType::stringList, {}, {}};
}

} // namespace

QStringList smartCareFrequencies()
{
    return {QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly")};
}

QStringList trashSizeLimits()
{
    return {QStringLiteral("1 GB"), QStringLiteral("2 GB"), QStringLiteral("5 GB"), QStringLiteral("10 GB")};
}

QStringList freeSpaceLimits()
{
    return {QStringLiteral("5 GB"), QStringLiteral("10 GB"), QStringLiteral("20 GB"), QStringLiteral("50 GB")};
}

const QList<Entry> &all()
{
    static const QList<Entry> table{
        entry(remindSmartCare),
        entry(smartCareFrequency, smartCareFrequencies()),
        entry(lastSmartCareScan),
        entry(trashSizeWarn),
        entry(trashSizeLimit, trashSizeLimits()),
        entry(deviceBatteryLow),
        entry(lowFreeRAM),
        entry(freeSpaceWarn),
        entry(freeSpaceLimit, freeSpaceLimits()),
        entry(driveConnected),
        entry(cleanExternalDrives),
        entry(offerUninstall),
        entry(hungApps),
        entry(protectionIgnoredPaths),
        entry(isDarkMode),
        entry(junkToTrash),
        entry(excludedPaths),
        entry(referenceFolders),
        entry(keepRules),
    };
    return table;
}

} // namespace nuvrel::PreferenceKeys
