#pragma once

#include "app/KeepRules.h"
#include "app/ReviewBaseline.h"
#include "app/SimilarPhotosState.h"
#include "app/model/AppModule.h"
#include "app/model/CleanableItem.h"
#include "app/model/DuplicateGroup.h"
#include "app/model/ScanResults.h"
#include "app/model/ScanState.h"
#include "scanners/ApplicationKind.h"

#include <QObject>
#include <QtQml/qqml.h>

// The core's enumerations under the names QML reads: QML takes only
// enumerators that begin with a capital, so each is mirrored here, value for
// value, rather than renamed across the core. The values are the core's, and
// properties that carry one hold the core's value as an int.

namespace nuvrel {

namespace QmlAppModule {
Q_NAMESPACE
QML_NAMED_ELEMENT(AppModule)
enum class Value { SmartCare, Cleanup, Protection, Performance, Applications, MyClutter };
Q_ENUM_NS(Value)
static_assert(int(Value::SmartCare) == int(AppModule::smartCare));
static_assert(int(Value::Cleanup) == int(AppModule::cleanup));
static_assert(int(Value::Protection) == int(AppModule::protection));
static_assert(int(Value::Performance) == int(AppModule::performance));
static_assert(int(Value::Applications) == int(AppModule::applications));
static_assert(int(Value::MyClutter) == int(AppModule::myClutter));
} // namespace QmlAppModule

// Of every scan state: ScanState, DuplicateScanState and the others share it.
namespace QmlScanPhase {
Q_NAMESPACE
QML_NAMED_ELEMENT(ScanPhase)
enum class Value { Idle, Scanning, Results };
Q_ENUM_NS(Value)
static_assert(int(Value::Idle) == int(ScanState::Phase::idle));
static_assert(int(Value::Scanning) == int(ScanState::Phase::scanning));
static_assert(int(Value::Results) == int(ScanState::Phase::results));
} // namespace QmlScanPhase

// What a list's message tells: a summary of the results, that the scan was
// stopped, or what a clean or a move did.
namespace QmlScanMessage {
Q_NAMESPACE
QML_NAMED_ELEMENT(ScanMessage)
enum class Value { Summary, Stopped, Cleaned };
Q_ENUM_NS(Value)
static_assert(int(Value::Summary) == int(ScanResults::MessageKind::summary));
static_assert(int(Value::Stopped) == int(ScanResults::MessageKind::stopped));
static_assert(int(Value::Cleaned) == int(ScanResults::MessageKind::cleaned));
} // namespace QmlScanMessage

namespace QmlSimilarPhotosPhase {
Q_NAMESPACE
QML_NAMED_ELEMENT(SimilarPhotosPhase)
enum class Value { Idle, Finding, Ready };
Q_ENUM_NS(Value)
static_assert(int(Value::Idle) == int(SimilarPhotosState::Phase::idle));
static_assert(int(Value::Finding) == int(SimilarPhotosState::Phase::finding));
static_assert(int(Value::Ready) == int(SimilarPhotosState::Phase::ready));
} // namespace QmlSimilarPhotosPhase

namespace QmlDuplicateMatchType {
Q_NAMESPACE
QML_NAMED_ELEMENT(DuplicateMatchType)
enum class Value { Exact, SimilarName };
Q_ENUM_NS(Value)
static_assert(int(Value::Exact) == int(DuplicateMatchType::exact));
static_assert(int(Value::SimilarName) == int(DuplicateMatchType::similarName));
} // namespace QmlDuplicateMatchType

namespace QmlKeepRule {
Q_NAMESPACE
QML_NAMED_ELEMENT(KeepRule)
enum class Value { Newest, Oldest, ShortestPath, DeepestPath, Largest, WithoutCopyMarker, InsideFolder };
Q_ENUM_NS(Value)
static_assert(int(Value::Newest) == int(KeepRule::newest));
static_assert(int(Value::Oldest) == int(KeepRule::oldest));
static_assert(int(Value::ShortestPath) == int(KeepRule::shortestPath));
static_assert(int(Value::DeepestPath) == int(KeepRule::deepestPath));
static_assert(int(Value::Largest) == int(KeepRule::largest));
static_assert(int(Value::WithoutCopyMarker) == int(KeepRule::withoutCopyMarker));
static_assert(int(Value::InsideFolder) == int(KeepRule::insideFolder));
} // namespace QmlKeepRule

namespace QmlReviewChange {
Q_NAMESPACE
QML_NAMED_ELEMENT(ReviewChange)
enum class Value { Unchanged, Added, Changed };
Q_ENUM_NS(Value)
static_assert(int(Value::Unchanged) == int(ReviewChange::unchanged));
static_assert(int(Value::Added) == int(ReviewChange::added));
static_assert(int(Value::Changed) == int(ReviewChange::changed));
} // namespace QmlReviewChange

namespace QmlApplicationKind {
Q_NAMESPACE
QML_NAMED_ELEMENT(ApplicationKind)
enum class Value { Bundle, AppImage, Flatpak, SystemFlatpak, DebianPackage };
Q_ENUM_NS(Value)
static_assert(int(Value::Bundle) == int(ApplicationKind::bundle));
static_assert(int(Value::AppImage) == int(ApplicationKind::appImage));
static_assert(int(Value::Flatpak) == int(ApplicationKind::flatpak));
static_assert(int(Value::SystemFlatpak) == int(ApplicationKind::systemFlatpak));
static_assert(int(Value::DebianPackage) == int(ApplicationKind::debianPackage));
} // namespace QmlApplicationKind

namespace QmlCategory {
Q_NAMESPACE
QML_NAMED_ELEMENT(Category)
enum class Value {
    Cache,
    Logs,
    Temp,
    LargeFile,
    Application,
    DeveloperCache,
    PackageManager,
    MailAttachments,
    OldDownloads,
    SavedState,
    Photo,
    LaunchAgent,
    UnsignedApp,
    BrowserExtension,
    Xprotect,
    Quarantine,
    ScheduledJob,
    ShellStartup,
    SessionStartup,
    NativeMessaging,
    DynamicLinker,
    Access,
    SystemHook,
    DeveloperTool,
};
Q_ENUM_NS(Value)
using Core = CleanableItem::Category;
static_assert(int(Value::Cache) == int(Core::cache));
static_assert(int(Value::Logs) == int(Core::logs));
static_assert(int(Value::Temp) == int(Core::temp));
static_assert(int(Value::LargeFile) == int(Core::largeFile));
static_assert(int(Value::Application) == int(Core::application));
static_assert(int(Value::DeveloperCache) == int(Core::developerCache));
static_assert(int(Value::PackageManager) == int(Core::packageManager));
static_assert(int(Value::MailAttachments) == int(Core::mailAttachments));
static_assert(int(Value::OldDownloads) == int(Core::oldDownloads));
static_assert(int(Value::SavedState) == int(Core::savedState));
static_assert(int(Value::Photo) == int(Core::photo));
static_assert(int(Value::LaunchAgent) == int(Core::launchAgent));
static_assert(int(Value::UnsignedApp) == int(Core::unsignedApp));
static_assert(int(Value::BrowserExtension) == int(Core::browserExtension));
static_assert(int(Value::Xprotect) == int(Core::xprotect));
static_assert(int(Value::Quarantine) == int(Core::quarantine));
static_assert(int(Value::DeveloperTool) == int(Core::developerTool));
} // namespace QmlCategory

namespace QmlSafetyLevel {
Q_NAMESPACE
QML_NAMED_ELEMENT(SafetyLevel)
enum class Value { Safe, Moderate, Caution };
Q_ENUM_NS(Value)
static_assert(int(Value::Safe) == int(CleanableItem::SafetyLevel::safe));
static_assert(int(Value::Moderate) == int(CleanableItem::SafetyLevel::moderate));
static_assert(int(Value::Caution) == int(CleanableItem::SafetyLevel::caution));
} // namespace QmlSafetyLevel

} // namespace nuvrel
