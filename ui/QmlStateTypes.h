#pragma once

#include "app/Appearance.h"
#include "app/ApplicationsState.h"
#include "app/BatteryState.h"
#include "app/CleaningState.h"
#include "app/CleanupState.h"
#include "app/DiskSpace.h"
#include "app/ClutterState.h"
#include "app/DuplicateRulesState.h"
#include "app/DuplicatesState.h"
#include "app/Exclusions.h"
#include "app/FindingList.h"
#include "app/Monitors.h"
#include "app/ProtectionActions.h"
#include "app/ProtectionIgnores.h"
#include "app/ProtectionState.h"
#include "app/RecentlyRemovedState.h"
#include "app/SmartCareState.h"
#include "monitors/NotificationMonitor.h"
#include "monitors/PerformanceMonitor.h"
#include "monitors/TopProcesses.h"
#include "monitors/WiFiMonitor.h"

#include <QtQml/qqml.h>

// The feature objects and monitors QML reaches through AppState, described
// to the type registrar (and so to qmllint) by name; QML never builds one.
namespace nuvrel {

struct QmlAppearance
{
    Q_GADGET
    QML_FOREIGN(nuvrel::Appearance)
    QML_NAMED_ELEMENT(Appearance)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlApplicationsState
{
    Q_GADGET
    QML_FOREIGN(nuvrel::ApplicationsState)
    QML_NAMED_ELEMENT(ApplicationsState)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlBatteryState
{
    Q_GADGET
    QML_FOREIGN(nuvrel::BatteryState)
    QML_NAMED_ELEMENT(BatteryState)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlCleaningState
{
    Q_GADGET
    QML_FOREIGN(nuvrel::CleaningState)
    QML_NAMED_ELEMENT(CleaningState)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlCleanupState
{
    Q_GADGET
    QML_FOREIGN(nuvrel::CleanupState)
    QML_NAMED_ELEMENT(CleanupState)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlClutterState
{
    Q_GADGET
    QML_FOREIGN(nuvrel::ClutterState)
    QML_NAMED_ELEMENT(ClutterState)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlDiskSpace
{
    Q_GADGET
    QML_FOREIGN(nuvrel::DiskSpace)
    QML_NAMED_ELEMENT(DiskSpace)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlDuplicateRulesState
{
    Q_GADGET
    QML_FOREIGN(nuvrel::DuplicateRulesState)
    QML_NAMED_ELEMENT(DuplicateRulesState)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlDuplicatesState
{
    Q_GADGET
    QML_FOREIGN(nuvrel::DuplicatesState)
    QML_NAMED_ELEMENT(DuplicatesState)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlExclusions
{
    Q_GADGET
    QML_FOREIGN(nuvrel::Exclusions)
    QML_NAMED_ELEMENT(Exclusions)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlFindingList
{
    Q_GADGET
    QML_FOREIGN(nuvrel::FindingList)
    QML_NAMED_ELEMENT(FindingList)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlMonitors
{
    Q_GADGET
    QML_FOREIGN(nuvrel::Monitors)
    QML_NAMED_ELEMENT(Monitors)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlProtectionActions
{
    Q_GADGET
    QML_FOREIGN(nuvrel::ProtectionActions)
    QML_NAMED_ELEMENT(ProtectionActions)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlProtectionIgnores
{
    Q_GADGET
    QML_FOREIGN(nuvrel::ProtectionIgnores)
    QML_NAMED_ELEMENT(ProtectionIgnores)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlProtectionState
{
    Q_GADGET
    QML_FOREIGN(nuvrel::ProtectionState)
    QML_NAMED_ELEMENT(ProtectionState)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlRecentlyRemovedState
{
    Q_GADGET
    QML_FOREIGN(nuvrel::RecentlyRemovedState)
    QML_NAMED_ELEMENT(RecentlyRemovedState)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlSmartCareState
{
    Q_GADGET
    QML_FOREIGN(nuvrel::SmartCareState)
    QML_NAMED_ELEMENT(SmartCareState)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlNotificationMonitor
{
    Q_GADGET
    QML_FOREIGN(nuvrel::NotificationMonitor)
    QML_NAMED_ELEMENT(NotificationMonitor)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlPerformanceMonitor
{
    Q_GADGET
    QML_FOREIGN(nuvrel::PerformanceMonitor)
    QML_NAMED_ELEMENT(PerformanceMonitor)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlTopProcesses
{
    Q_GADGET
    QML_FOREIGN(nuvrel::TopProcesses)
    QML_NAMED_ELEMENT(TopProcesses)
    QML_UNCREATABLE("Provided by AppState")
};

struct QmlWiFiMonitor
{
    Q_GADGET
    QML_FOREIGN(nuvrel::WiFiMonitor)
    QML_NAMED_ELEMENT(WiFiMonitor)
    QML_UNCREATABLE("Provided by AppState")
};

} // namespace nuvrel
