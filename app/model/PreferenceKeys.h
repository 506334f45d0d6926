#pragma once

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace nuvrel {

// The keys kept in the preferences store, with their types and the defaults
// that the settings screens show while a key has never been written. No
// default is ever written to the store: a monitor reading a switch that the
// user never touched gets false, and a string key gets its fallback, which
// equals the screen default. A key converts to its name, so it can be handed
// to the store directly: store.boolValue(PreferenceKeys::hungApps).
namespace PreferenceKeys {

struct BoolKey
{
    QLatin1String name;
    bool screenDefault;

    operator QString() const { return name; }
};

struct StringKey
{
    QLatin1String name;
    // Also the fallback of a read when the key is absent or not a string.
    QLatin1String screenDefault;

    operator QString() const { return name; }
};

struct DateKey
{
    QLatin1String name;

    operator QString() const { return name; }
};

struct StringListKey
{
    QLatin1String name;

    operator QString() const { return name; }
};

inline constexpr BoolKey remindSmartCare{QLatin1String("notif_remindSmartCare"), true};
inline constexpr StringKey smartCareFrequency{QLatin1String("notif_smartCareFrequency"), QLatin1String("Weekly")};
inline constexpr DateKey lastSmartCareScan{QLatin1String("notif_lastSmartCareScan")};
inline constexpr BoolKey trashSizeWarn{QLatin1String("notif_trashSizeWarn"), true};
inline constexpr StringKey trashSizeLimit{QLatin1String("notif_trashSizeLimit"), QLatin1String("2 GB")};
inline constexpr BoolKey deviceBatteryLow{QLatin1String("notif_deviceBatteryLow"), true};
inline constexpr BoolKey lowFreeRAM{QLatin1String("notif_lowFreeRAM"), false};
inline constexpr BoolKey freeSpaceWarn{QLatin1String("notif_freeSpaceWarn"), true};
inline constexpr StringKey freeSpaceLimit{QLatin1String("notif_freeSpaceLimit"), QLatin1String("20 GB")};
inline constexpr BoolKey driveConnected{QLatin1String("notif_driveConnected"), true};
inline constexpr BoolKey cleanExternalDrives{QLatin1String("notif_cleanExternalDrives"), true};
inline constexpr BoolKey offerUninstall{QLatin1String("notif_offerUninstall"), true};
inline constexpr BoolKey hungApps{QLatin1String("notif_hungApps"), true};
inline constexpr StringListKey protectionIgnoredPaths{QLatin1String("protection_ignoredPaths")};
inline constexpr BoolKey isDarkMode{QLatin1String("isDarkMode"), false};
// Junk goes to the Trash too, so that a whole clean can be put back.
inline constexpr BoolKey junkToTrash{QLatin1String("general_moveJunkToTrash"), false};
// Paths every scan leaves out, with everything below them (path texts).
inline constexpr StringListKey excludedPaths{QLatin1String("exclusions_paths")};
// Folders whose duplicates are never ticked or moved (path texts).
inline constexpr StringListKey referenceFolders{QLatin1String("duplicates_referenceFolders")};
// The rules "Select by Rules" applies, in order (see KeepRules.h).
inline constexpr StringListKey keepRules{QLatin1String("duplicates_keepRules")};

// The choices the settings screens offer for the string keys, in menu order.
QStringList smartCareFrequencies();
QStringList trashSizeLimits();
QStringList freeSpaceLimits();

enum class ValueType { boolean, string, date, stringList };

// One row of the table of every key.
struct Entry
{
    QLatin1String name;
    ValueType type;
    // Invalid for a date or a list, which have no screen default.
    QVariant screenDefault;
    // The offered values of a string key; empty otherwise.
    QStringList choices;
};

// Every key, in the order above.
const QList<Entry> &all();

} // namespace PreferenceKeys
} // namespace nuvrel
