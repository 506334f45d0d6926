#include "scanners/SecurityScanner.h"

#include "app/model/PlatformWords.h"
#include "platform/DateText.h"
#include "platform/DesktopSession.h"
#include "platform/ExecutableLookup.h"
#include "platform/ExtendedAttribute.h"
#include "platform/FileInfo.h"
#include "platform/JsonFile.h"
#include "platform/LoginItem.h"
#include "platform/PackageDigests.h"
#include "platform/PackagedFiles.h"
#include "platform/PropertyList.h"
#include "scanners/AutostartEntries.h"
#include "scanners/ClamAvDatabase.h"
#include "scanners/FirefoxExtensions.h"
#include "scanners/FirefoxProfiles.h"
#include "scanners/LaunchRules.h"
#include "scanners/ProgramDigest.h"
#include "scanners/StartupPlaces.h"

#include <QJsonValue>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <array>

namespace nuvrel {
namespace {

const QString detailSeparator = QStringLiteral(" \u2014 ");

constexpr std::array quarantineCheckExtensions{"app", "command", "sh", "pkg", "dmg"};
// Linux installers and programs that are run straight from a download.
constexpr std::array downloadedProgramExtensions{"appimage", "run", "bin", "deb", "flatpakref", "desktop", "py"};
// Where GNOME's file transfers and Chromium record the page a download came
// from; Linux has no quarantine flag.
constexpr char originAttribute[] = "user.xdg.origin.url";
constexpr std::array definitionFiles{
    "/System/Library/CoreServices/XProtect.bundle/Contents/Resources/XProtect.meta.plist",
    "/Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/Resources/XProtect.meta.plist",
};
// Read when neither of the above can be: a Linux desktop has ClamAV's.
constexpr std::array clamAvDatabaseFiles{"/var/lib/clamav/daily.cvd", "/var/lib/clamav/daily.cld"};

// Progress goes to the caller on the scanning thread; the caller carries it
// wherever it is shown.
void report(const SecurityScanner::Progress &progress, double value)
{
    if (progress)
        progress(value);
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// A per-user location; none when there is no home folder, so that nothing is
// ever looked up relative to "/" instead.
QByteArray inHomeFolder(const QByteArray &home, const QByteArray &relative)
{
    return home.isEmpty() ? QByteArray() : joined(home, relative);
}

QList<QByteArray> listFolder(const QByteArray &folder)
{
    return folder.isEmpty() ? QList<QByteArray>() : directoryChildren(folder);
}

CleanableItem finding(const QByteArray &path, const QString &name, Category category, SafetyLevel level,
                      const QString &detail)
{
    CleanableItem item;
    item.path = path;
    item.name = name;
    item.category = category;
    item.safetyLevel = level;
    item.detail = detail;
    return item;
}

std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString signatureProblem(const QByteArray &standardError)
{
    const QString text = strictUtf8(standardError).value_or(QStringLiteral("Unknown issue")).trimmed();
    if (text.contains(QLatin1String("not signed")))
        return QStringLiteral("App is not code signed");
    if (text.contains(QLatin1String("invalid signature")) || text.contains(QLatin1String("modified")))
        return QStringLiteral("App signature is invalid or modified");
    if (text.contains(QLatin1String("a sealed resource is missing or invalid")))
        return QStringLiteral("App resources have been modified");
    return QStringLiteral("Code signature verification failed");
}

// Only a tool that ran to its end and said no counts: one that could not be
// started, crashed or was killed at the time-out leaves its subject unchecked.
bool toolReportedProblem(const ProcessResult &result)
{
    return result.started && result.exitedNormally && result.exitCode != 0;
}

// Whole days elapsed in local time: the count of day steps from `from` that
// do not pass `to`.
qint64 wholeDaysBetween(const QDateTime &from, const QDateTime &to)
{
    qint64 days = from.date().daysTo(to.date());
    if (days > 0 && from.addDays(days) > to)
        --days;
    else if (days < 0 && from.addDays(days) < to)
        ++days;
    return days;
}

bool hasExtensionAmong(const QByteArray &name, const auto &extensions)
{
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0)
        return false;
    const QByteArray extension = name.sliced(dot + 1).toLower();
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const char *candidate) { return extension == candidate; });
}

// What a user could start from a download: a file of a program or installer
// kind, or any regular file marked executable.
bool isDownloadedProgram(const QByteArray &path, const QByteArray &name)
{
    if (hasExtensionAmong(name, quarantineCheckExtensions) || hasExtensionAmong(name, downloadedProgramExtensions))
        return true;
    const std::optional<FileInfo> info = fileInfo(path);
    return info && info->isRegular() && isExecutableFile(path);
}

// The host of the recorded origin, else the origin as it was recorded.
QString originText(const QByteArray &origin)
{
    const QUrl url = QUrl::fromEncoded(origin);
    const QString host = url.isValid() ? url.host() : QString();
    return host.isEmpty() ? QString::fromUtf8(origin) : host;
}

int urgencyRank(SafetyLevel level)
{
    switch (level) {
    case SafetyLevel::caution:
        return 0;
    case SafetyLevel::moderate:
        return 1;
    case SafetyLevel::safe:
        return 2;
    }
    return 2;
}

// Nuvrel's own "Open at login" entry is not an unknown program starting
// itself, nor a new one once the switch is on. It is known by what it is:
// the file at the place we write it, running exactly the command we write,
// this very installation with its one option and nothing in front of it.
bool isOwnLoginItem(const AutostartEntry &entry, const Locations &locations)
{
    return entry.path == LoginItem::path(locations) && entry.command == LoginItem::command(nuvrelExecutable());
}

// What a finding about an autostart entry says: its issues, the program that
// really runs (the script behind an interpreter or `sh -c`), and the entry.
QString autostartDetail(const QStringList &issues, const AutostartEntry &entry)
{
    QString detail = issues.join(QStringLiteral(", "));
    if (entry.program && !entry.program->isEmpty())
        detail += detailSeparator + QStringLiteral("runs ") + *entry.program;
    return detail + detailSeparator + displayName(entry.path);
}

} // namespace

SecurityScanner::SecurityScanner(const PlatformServices &services)
    : m_locations(services.locations), m_processRunner(services.processRunner),
      m_clock(services.clock ? services.clock : std::make_shared<Clock>()),
      m_knownSafePrefixes{
          QStringLiteral("com.apple."),   QStringLiteral("com.google."),   QStringLiteral("com.microsoft."),
          QStringLiteral("com.adobe."),   QStringLiteral("com.docker."),   QStringLiteral("com.jetbrains."),
          QStringLiteral("com.spotify."), QStringLiteral("com.dropbox."),  QStringLiteral("com.objective-see."),
          QStringLiteral("com.logi."),    QStringLiteral("com.logitech."), QStringLiteral("com.1password."),
          QStringLiteral("com.sonos."),   QStringLiteral("com.zoom."),     QStringLiteral("com.valvesoftware."),
          QStringLiteral("org.mozilla."),
      }
{}

QList<CleanableItem> SecurityScanner::scan(const QSet<QByteArray> &ignoredPaths, const Progress &progress) const
{
    return review(ignoredPaths, progress).findings;
}

SecurityScanner::Review SecurityScanner::review(const QSet<QByteArray> &ignoredPaths, const Progress &progress) const
{
    const QByteArray &home = m_locations.home;
    QList<CleanableItem> items;
    report(progress, 0.0);
    items += checkLaunchAgents(home);
    report(progress, 0.3);
    items += checkAppSignatures(home, progress);
    report(progress, 0.55);
    items += checkBrowserExtensions(home);
    report(progress, 0.7);
    items += checkXProtect();
    report(progress, 0.85);
    items += checkQuarantineFlags(home);
    QList<ReviewedEntry> entries = reviewedEntries(home, items);
    PlaceReading::Result places = reviewStartupPlaces(m_locations, m_processRunner);
    items += places.findings;
    entries += places.entries;
    report(progress, 1.0);

    items.removeIf([&](const CleanableItem &item) { return ignoredPaths.contains(item.path); });
    std::stable_sort(items.begin(), items.end(), [](const CleanableItem &a, const CleanableItem &b) {
        return urgencyRank(a.safetyLevel) < urgencyRank(b.safetyLevel);
    });
    return {std::move(items), std::move(entries)};
}

QList<CleanableItem> SecurityScanner::checkLaunchAgents(const QByteArray &home) const
{
    const QList<QByteArray> folders{
        inHomeFolder(home, "Library/LaunchAgents"),
        m_locations.inSystem("/Library/LaunchAgents"),
        m_locations.inSystem("/Library/LaunchDaemons"),
    };
    QList<CleanableItem> items;
    for (const QByteArray &folder : folders) {
        for (const QByteArray &name : listFolder(folder)) {
            if (!name.endsWith(".plist"))
                continue;
            if (std::optional<CleanableItem> item = launchAgentFinding(joined(folder, name)))
                items.append(std::move(*item));
        }
    }
    items += autostartFindings(home);
    return items;
}

QList<CleanableItem> SecurityScanner::autostartFindings(const QByteArray &home) const
{
    Locations locations = m_locations;
    locations.home = home;
    const QStringList unknownVendorOnly{QStringLiteral("Unknown vendor")};
    QList<AutostartEntry> entries = autostartEntries(locations, currentDesktops());
    QSet<QByteArray> programs;
    for (const AutostartEntry &entry : entries) {
        if (entry.program)
            programs.insert(entry.program->toUtf8());
    }
    const QSet<QByteArray> modified = modifiedPackagedPrograms(programs);

    QList<std::pair<AutostartEntry, Assessment>> assessed;
    QSet<QByteArray> vendorToCheck;
    for (AutostartEntry &entry : entries) {
        // An entry that cannot be read may still start something.
        if (entry.problem) {
            Assessment unreadable{{QStringLiteral("Unreadable autostart entry: ") + *entry.problem}};
            assessed.append({std::move(entry), std::move(unreadable)});
            continue;
        }
        // A packaged program changed after installation is reported
        // whoever the vendor is: a trusted name is the easiest disguise.
        const bool differs = entry.program && modified.contains(entry.program->toUtf8());
        if (!differs && (hasKnownSafePrefix(entry.label) || isOwnLoginItem(entry, locations)))
            continue;
        Assessment assessment = assess(entry.program);
        if (differs) {
            assessment.issues.removeAll(QStringLiteral("Unknown vendor"));
            assessment.issues.prepend(QStringLiteral("Differs from its package"));
            assessment.level = SafetyLevel::caution;
        }
        if (assessment.issues == unknownVendorOnly)
            vendorToCheck.insert(entry.program->toUtf8());
        assessed.append({std::move(entry), std::move(assessment)});
    }
    // A program that an installed package ships has a known vendor: the
    // distribution. With no other issue there is nothing to report about it.
    const QSet<QByteArray> packaged = packagedAmong(vendorToCheck, locations);
    QList<CleanableItem> items;
    for (const auto &[entry, assessment] : assessed) {
        if (assessment.issues == unknownVendorOnly && packaged.contains(entry.program->toUtf8()))
            continue;
        items.append(finding(entry.path, entry.label, Category::launchAgent, assessment.level,
                             autostartDetail(assessment.issues, entry)));
    }
    return items;
}

QSet<QByteArray> SecurityScanner::modifiedPackagedPrograms(const QSet<QByteArray> &programs) const
{
    return programsDifferingFromPackage(programs, m_locations);
}

QList<ReviewedEntry> SecurityScanner::reviewedEntries(const QByteArray &home,
                                                      const QList<CleanableItem> &findings) const
{
    QList<ReviewedEntry> entries;
    const auto programSha256 = [this](const QString &program) {
        if (program.isEmpty())
            return QByteArray();
        const QByteArray bytes = program.toUtf8();
        const std::optional<ProgramDigest> digest = programDigest(bytes.startsWith('/') ? bytes : '/' + bytes,
                                                                  m_locations);
        return digest ? digest->sha256 : QByteArray();
    };

    for (const QByteArray &folder :
         {inHomeFolder(home, "Library/LaunchAgents"), m_locations.inSystem("/Library/LaunchAgents"),
          m_locations.inSystem("/Library/LaunchDaemons")}) {
        for (const QByteArray &name : listFolder(folder)) {
            if (!name.endsWith(".plist"))
                continue;
            const QByteArray path = joined(folder, name);
            const std::optional<QVariantMap> plist = readPropertyListDictionary(path);
            if (!plist)
                continue;
            const QVariant label = plist->value(QStringLiteral("Label"));
            ReviewedEntry entry;
            entry.path = path;
            entry.name = label.typeId() == QMetaType::QString ? label.toString() : displayName(name);
            entry.program = programPath(*plist).value_or(QString());
            const QVariant arguments = plist->value(QStringLiteral("ProgramArguments"));
            entry.command = arguments.typeId() == QMetaType::QVariantList ? arguments.toStringList()
                                                                          : QStringList(entry.program);
            entry.sha256 = programSha256(entry.program);
            entries.append(std::move(entry));
        }
    }

    Locations locations = m_locations;
    locations.home = home;
    for (const AutostartEntry &autostart : autostartEntries(locations, currentDesktops())) {
        if (isOwnLoginItem(autostart, locations))
            continue;
        ReviewedEntry entry;
        entry.path = autostart.path;
        entry.name = autostart.label;
        entry.program = autostart.program.value_or(QString());
        entry.command = autostart.command;
        entry.sha256 = programSha256(entry.program);
        entries.append(std::move(entry));
    }

    // An extension runs what its package holds: an add-on's archive, or the
    // manifest of the newest version folder, which names its scripts.
    for (const CleanableItem &item : findings) {
        if (item.category != Category::browserExtension)
            continue;
        ReviewedEntry entry;
        entry.category = Category::browserExtension;
        entry.path = item.path;
        entry.name = item.name;
        QByteArray file = item.path;
        if (isDirectoryPath(item.path)) {
            QList<QByteArray> versions = listFolder(item.path);
            std::sort(versions.begin(), versions.end());
            file = pathExists(joined(item.path, "manifest.json")) || versions.isEmpty()
                ? joined(item.path, "manifest.json")
                : joined(joined(item.path, versions.last()), "manifest.json");
        }
        entry.program = displayName(file);
        const std::optional<ProgramDigest> digest = fileDigest(file);
        entry.sha256 = digest ? digest->sha256 : QByteArray();
        entries.append(std::move(entry));
    }
    return entries;
}

bool SecurityScanner::hasKnownSafePrefix(const QString &label) const
{
    return std::any_of(m_knownSafePrefixes.begin(), m_knownSafePrefixes.end(),
                       [&](const QString &prefix) { return label.startsWith(prefix); });
}

std::optional<CleanableItem> SecurityScanner::launchAgentFinding(const QByteArray &plistPath) const
{
    const std::optional<QVariantMap> plist = readPropertyListDictionary(plistPath);
    if (!plist)
        return std::nullopt;
    const QVariant labelValue = plist->value(QStringLiteral("Label"));
    const QString label = labelValue.typeId() == QMetaType::QString ? labelValue.toString()
                                                                    : displayName(fileName(plistPath));
    if (hasKnownSafePrefix(label))
        return std::nullopt;
    const Assessment assessment = assess(programPath(*plist));
    return finding(plistPath, label, Category::launchAgent, assessment.level,
                   assessment.issues.join(QStringLiteral(", ")) + detailSeparator + displayName(plistPath));
}

SecurityScanner::Assessment SecurityScanner::assess(const std::optional<QString> &program) const
{
    LaunchAssessment assessment = assessLaunchedProgram(program, m_locations);
    return {std::move(assessment.issues), assessment.level};
}

std::optional<QString> SecurityScanner::programPath(const QVariantMap &propertyList)
{
    const QVariant arguments = propertyList.value(QStringLiteral("ProgramArguments"));
    if (arguments.typeId() == QMetaType::QVariantList) {
        const QVariantList list = arguments.toList();
        const bool allStrings = std::all_of(list.begin(), list.end(),
                                            [](const QVariant &value) { return value.typeId() == QMetaType::QString; });
        if (!list.isEmpty() && allStrings)
            return list.first().toString();
    }
    const QVariant program = propertyList.value(QStringLiteral("Program"));
    if (program.typeId() == QMetaType::QString)
        return program.toString();
    return std::nullopt;
}

QList<CleanableItem> SecurityScanner::checkAppSignatures(const QByteArray &home, const Progress &progress) const
{
    QList<QByteArray> applications;
    for (const QByteArray &folder : {m_locations.inSystem("/Applications"), inHomeFolder(home, "Applications")}) {
        for (const QByteArray &name : listFolder(folder)) {
            if (name.endsWith(".app"))
                applications.append(joined(folder, name));
        }
    }

    QList<CleanableItem> items;
    const QByteArray tool = m_locations.inSystem("/usr/bin/codesign");
    const qsizetype count = applications.size();
    for (qsizetype i = 0; i < count; ++i) {
        report(progress, double(i) / double(count) * 0.25 + 0.3);
        const QByteArray &application = applications.at(i);
        if (!m_processRunner)
            continue;
        const ProcessResult result = m_processRunner->run(tool, {"--verify", "--deep", "--strict", application},
                                                          signatureCheckTimeout);
        if (!toolReportedProblem(result))
            continue;
        items.append(finding(application, displayName(fileName(application)), Category::unsignedApp,
                             SafetyLevel::caution, signatureProblem(result.standardError)));
    }
    return items;
}

QList<CleanableItem> SecurityScanner::checkBrowserExtensions(const QByteArray &home) const
{
    QList<CleanableItem> items;

    items += chromiumFamilyExtensions(
        inHomeFolder(home, "Library/Application Support/Google/Chrome/Default/Extensions"), QStringLiteral("Chrome"));

    const QByteArray profiles = inHomeFolder(home, "Library/Application Support/Firefox/Profiles");
    for (const QByteArray &profile : listFolder(profiles)) {
        const QByteArray extensions = joined(profiles, profile + "/extensions");
        for (const QByteArray &entry : listFolder(extensions)) {
            items.append(finding(joined(extensions, entry), displayName(entry), Category::browserExtension,
                                 SafetyLevel::moderate, QStringLiteral("Firefox extension")));
        }
    }

    const QByteArray safari = inHomeFolder(home, "Library/Safari/Extensions");
    for (const QByteArray &entry : listFolder(safari)) {
        if (!entry.endsWith(".safariextz") && !entry.endsWith(".appex"))
            continue;
        items.append(finding(joined(safari, entry), displayName(entry), Category::browserExtension,
                             SafetyLevel::moderate, QStringLiteral("Safari extension")));
    }

    items += chromiumFamilyExtensions(inHomeFolder(home, ".config/google-chrome/Default/Extensions"),
                                      QStringLiteral("Chrome"));
    items += chromiumFamilyExtensions(inHomeFolder(home, ".config/chromium/Default/Extensions"),
                                      QStringLiteral("Chromium"));
    // Firefox keeps profiles in more than one place; another home than the
    // scan's has its settings in its own .config.
    Locations firefoxHome = m_locations;
    if (home != m_locations.home) {
        firefoxHome.home = home;
        firefoxHome.configHome = inHomeFolder(home, ".config");
    }
    for (const QByteArray &firefox : firefoxFolders(firefoxHome)) {
        for (const InstalledExtension &extension : firefoxExtensions(firefox, m_locations)) {
            items.append(finding(extension.path, extension.name, Category::browserExtension, SafetyLevel::moderate,
                                 QStringLiteral("Firefox extension")));
        }
    }
    return items;
}

QList<CleanableItem> SecurityScanner::chromiumFamilyExtensions(const QByteArray &folder, const QString &browser)
{
    QList<CleanableItem> items;
    for (const QByteArray &entry : listFolder(folder)) {
        const QByteArray path = joined(folder, entry);
        if (!isDirectoryPath(path))
            continue;
        const QString identifier = displayName(entry);
        const QString detail = browser + QStringLiteral(" extension") + detailSeparator + identifier;
        items.append(finding(path, chromeExtensionName(path).value_or(identifier), Category::browserExtension,
                             SafetyLevel::moderate, detail));
    }
    return items;
}

std::optional<QString> SecurityScanner::chromeExtensionName(const QByteArray &extensionFolder)
{
    QList<QByteArray> versions = listFolder(extensionFolder);
    if (versions.isEmpty())
        return std::nullopt;
    std::sort(versions.begin(), versions.end());
    const std::optional<QJsonObject> manifest = readJsonObject(
        joined(joined(extensionFolder, versions.last()), "manifest.json"));
    if (!manifest)
        return std::nullopt;
    const QJsonValue name = manifest->value(QLatin1String("name"));
    // An empty name would show as a blank row; the identifier says more.
    if (!name.isString() || name.toString().isEmpty() || name.toString().startsWith(QLatin1String("__MSG_")))
        return std::nullopt;
    return name.toString();
}

QList<CleanableItem> SecurityScanner::checkXProtect() const
{
#ifdef Q_OS_MACOS
    constexpr SafetyLevel missingDefinitionsLevel = SafetyLevel::moderate;
#else
    // A Linux desktop comes without a malware scanner: its absence is worth
    // knowing, not an issue of this computer.
    constexpr SafetyLevel missingDefinitionsLevel = SafetyLevel::safe;
#endif
    for (const char *definitionFile : definitionFiles) {
        const QByteArray path = m_locations.inSystem(definitionFile);
        const std::optional<QVariantMap> plist = readPropertyListDictionary(path);
        if (!plist)
            continue;
        const QVariant versionValue = plist->value(QStringLiteral("Version"));
        const qint64 version = versionValue.typeId() == QMetaType::LongLong ? versionValue.toLongLong() : 0;
        return {definitionsFinding(path, PlatformWords::text(QStringLiteral("XProtect Definitions")), version)};
    }
    for (const char *databaseFile : clamAvDatabaseFiles) {
        const QByteArray path = m_locations.inSystem(databaseFile);
        const std::optional<QByteArray> header = readClamAvHeader(path);
        if (const std::optional<qint64> version = header ? clamAvDatabaseVersion(*header) : std::nullopt)
            return {definitionsFinding(path, QStringLiteral("ClamAV Definitions"), *version)};
    }
    return {finding({}, PlatformWords::text(QStringLiteral("XProtect Definitions")), Category::xprotect,
                    missingDefinitionsLevel, PlatformWords::text(QStringLiteral("Could not read XProtect status")))};
}

CleanableItem SecurityScanner::definitionsFinding(const QByteArray &path, const QString &name, qint64 version) const
{
    QString detail = QStringLiteral("Version ") + QString::number(version);
    const std::optional<FileInfo> info = fileInfo(path);
    if (!info || !info->modified.isValid())
        return finding(path, name, Category::xprotect, SafetyLevel::safe, detail);

    const QDateTime modified = info->modified.toLocalTime();
    const qint64 days = wholeDaysBetween(modified, m_clock->now().toLocalTime());
    const bool outdated = days >= 31;
    detail += QStringLiteral(" \u2014 Last updated ") + mediumDateText(modified.date());
    if (outdated)
        detail += QStringLiteral(" (") + QString::number(days) + QStringLiteral(" days ago)");
    return finding(path, name, Category::xprotect, outdated ? SafetyLevel::moderate : SafetyLevel::safe, detail);
}

QList<CleanableItem> SecurityScanner::checkQuarantineFlags(const QByteArray &home) const
{
    // An executable download recorded with its origin is reported; a file
    // with nothing recorded says nothing, whatever it is.
    QList<CleanableItem> items;
    for (const QByteArray &folder : {inHomeFolder(home, "Downloads"), inHomeFolder(home, "Desktop")}) {
        for (const QByteArray &entry : listFolder(folder)) {
            const QByteArray path = joined(folder, entry);
            const std::optional<QByteArray> origin = extendedAttribute(path, originAttribute);
            if (!origin || origin->isEmpty() || !isDownloadedProgram(path, entry))
                continue;
            items.append(finding(path, displayName(entry), Category::quarantine, SafetyLevel::moderate,
                                 QStringLiteral("Downloaded program from ") + originText(*origin)));
        }
    }
    return items;
}

} // namespace nuvrel
