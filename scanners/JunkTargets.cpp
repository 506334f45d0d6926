#include "scanners/JunkTargets.h"

#include "platform/FileInfo.h"
#include "scanners/AppCacheFinding.h"

#include <algorithm>

namespace nuvrel {
namespace {

// The caches of a Linux desktop and of the developer tools found there.
QList<ScanTarget> linuxJunkTargets(const Locations &locations)
{
    const auto home = [&locations](const char *relative) { return locations.inHome(relative); };
    return {
        {home(".cache"), Category::cache, SafetyLevel::safe, applicationCachesDetail(), false},
        {locations.inSystem("/var/tmp"), Category::temp, SafetyLevel::moderate,
         QStringLiteral("Temporary files kept across restarts"), true},
        {home(".cache/pip"), Category::packageManager, SafetyLevel::safe, QStringLiteral("pip package cache"), true},
        {home(".cache/yarn"), Category::packageManager, SafetyLevel::safe, QStringLiteral("Yarn package cache"), true},
        {home(".cargo/registry/cache"), Category::packageManager, SafetyLevel::safe,
         QStringLiteral("Cargo crate cache"), true},
        {home("go/pkg/mod/cache/download"), Category::packageManager, SafetyLevel::safe,
         QStringLiteral("Go module download cache"), true},
        {home(".m2/repository"), Category::packageManager, SafetyLevel::moderate,
         QStringLiteral("Maven repository \u2014 downloaded again when needed"), true},
        {home(".cache/go-build"), Category::developerCache, SafetyLevel::safe,
         QStringLiteral("Go build cache \u2014 rebuilt on next build"), true},
        {home(".cache/JetBrains"), Category::developerCache, SafetyLevel::moderate,
         QStringLiteral("IDE caches and indexes \u2014 rebuilt on next start"), true},
    };
}

} // namespace

QList<ScanTarget> junkTargets(const Locations &locations)
{
    const auto home = [&locations](const char *relative) { return locations.inHome(relative); };
    QList<ScanTarget> targets{
        {home("Library/Caches"), Category::cache, SafetyLevel::safe, applicationCachesDetail(), false},
        {home("Library/Logs"), Category::logs, SafetyLevel::safe, QStringLiteral("Old log files"), false},
        {locations.inSystem("/tmp"), Category::temp, SafetyLevel::safe,
         QStringLiteral("Temporary files cleared on reboot"), false},
        {home("Library/Saved Application State"), Category::savedState, SafetyLevel::safe,
         QStringLiteral("Window restore data for apps"), false},
        {home("Library/Containers/com.apple.mail/Data/Library/Mail Downloads"), Category::mailAttachments,
         SafetyLevel::moderate, QStringLiteral("Cached mail attachment previews"), false},
    };
    // Anything at this path counts, even a file: that is what decides whether
    // the developer rows are there at all.
    if (pathExists(home("Library/Developer/Xcode"))) {
        targets += {
            {home("Library/Developer/Xcode/DerivedData"), Category::developerCache, SafetyLevel::safe,
             QStringLiteral("Xcode build artifacts \u2014 rebuilt on next build"), true},
            {home("Library/Developer/Xcode/Archives"), Category::developerCache, SafetyLevel::moderate,
             QStringLiteral("Archived builds \u2014 keep if you need to distribute old versions"), true},
            {home("Library/Developer/Xcode/iOS DeviceSupport"), Category::developerCache, SafetyLevel::moderate,
             QStringLiteral("Debug symbols for connected iOS devices"), true},
            {home("Library/Developer/CoreSimulator/Caches"), Category::developerCache, SafetyLevel::safe,
             QStringLiteral("Simulator caches"), true},
        };
    }
    targets += {
        {home("Library/Caches/Homebrew"), Category::packageManager, SafetyLevel::safe,
         QStringLiteral("Homebrew download cache"), true},
        {home(".npm/_cacache"), Category::packageManager, SafetyLevel::safe, QStringLiteral("npm package cache"), true},
        {home("Library/Caches/pip"), Category::packageManager, SafetyLevel::safe, QStringLiteral("pip package cache"),
         true},
        {home("Library/Caches/CocoaPods"), Category::packageManager, SafetyLevel::safe,
         QStringLiteral("CocoaPods cache"), true},
        {home("Library/Caches/org.carthage.CarthageKit"), Category::packageManager, SafetyLevel::safe,
         QStringLiteral("Carthage build cache"), true},
        {home("Library/Caches/Yarn"), Category::packageManager, SafetyLevel::safe, QStringLiteral("Yarn package cache"),
         true},
        {home(".gradle/caches"), Category::packageManager, SafetyLevel::safe, QStringLiteral("Gradle build cache"),
         true},
    };
    targets += linuxJunkTargets(locations);
    return targets;
}

QList<WholeFolderTarget> wholeFolderTargets(const Locations &locations)
{
    // A Flatpak application keeps its cache in a folder of its own, named
    // after the application. Sorted, so that the list does not depend on the
    // order the folder happens to list.
    const QByteArray flatpakApps = locations.inHome(".var/app");
    QList<QByteArray> identifiers = directoryChildren(flatpakApps);
    std::sort(identifiers.begin(), identifiers.end());
    QList<WholeFolderTarget> targets;
    for (const QByteArray &identifier : identifiers) {
        targets.append({{flatpakApps + '/' + identifier + "/cache", Category::cache, SafetyLevel::safe,
                         applicationCachesDetail(), true},
                        displayName(identifier)});
    }
    return targets;
}

} // namespace nuvrel
