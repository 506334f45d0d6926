#pragma once

#include "app/model/CleanableItem.h"
#include "app/model/ReviewedEntry.h"
#include "platform/PlatformServices.h"

#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>

namespace nuvrel {

// The read-only review of the computer's security configuration: launch
// agents and daemons (and a Linux desktop's autostart entries and systemd
// services), application signatures, browser extensions, the age of the
// malware definitions, downloaded programs (missing quarantine flags on a
// Mac) and every other place where a program can make itself start again
// (scheduled jobs, shell and session start-up, …). Changes nothing on disk and keeps nothing between calls. An autostart
// entry that cannot be read or parsed is reported as such, since it may still
// start something; every other failure to list, read, parse or run something
// only makes the result shorter.
class SecurityScanner
{
public:
    // A review's findings and everything it found set to start or load by
    // itself, ignored or not: what the next review is compared with.
    struct Review
    {
        QList<CleanableItem> findings;
        QList<ReviewedEntry> entries;
    };

    // Called with values from 0.0 to 1.0 on the scanning thread.
    using Progress = std::function<void(double)>;

    // A tool that has not exited by then is killed and its subject counts as
    // unchecked: nothing is reported for it.
    static constexpr std::chrono::seconds signatureCheckTimeout{180};

    explicit SecurityScanner(const PlatformServices &services);

    // The full review, meant for a background thread: the five checks in
    // order, without the findings whose path is in ignoredPaths, the most
    // urgent first (a stable sort, so each level keeps the checks' order).
    // The six stage values are delivered with a wait for the main thread, so
    // its event loop must be running (or this must run on the main thread).
    QList<CleanableItem> scan(const QSet<QByteArray> &ignoredPaths, const Progress &progress) const;
    // The same findings, with the entries.
    Review review(const QSet<QByteArray> &ignoredPaths, const Progress &progress) const;
    // The launch agents, autostart entries and services, and the extensions
    // among findings, with the digests of what they run.
    QList<ReviewedEntry> reviewedEntries(const QByteArray &home, const QList<CleanableItem> &findings) const;

    QList<CleanableItem> checkLaunchAgents(const QByteArray &home) const;
    // The executable a launch-agent property list names: the first element of
    // "ProgramArguments" when that is a non-empty list of strings, else the
    // "Program" string.
    static std::optional<QString> programPath(const QVariantMap &propertyList);
    // Posts progress from 0.3 towards 0.55, one value per application.
    QList<CleanableItem> checkAppSignatures(const QByteArray &home, const Progress &progress) const;
    QList<CleanableItem> checkBrowserExtensions(const QByteArray &home) const;
    // The "name" of the manifest in the last version folder (by byte order);
    // nothing for an unresolved "__MSG_" key or anything unreadable.
    static std::optional<QString> chromeExtensionName(const QByteArray &extensionFolder);
    // Exactly one finding about the malware definitions: XProtect's, else
    // ClamAV's daily database.
    QList<CleanableItem> checkXProtect() const;
    // Programs and installers in Downloads and on the Desktop that a browser
    // recorded downloading (the user.xdg.origin.url attribute, which stands
    // in for the quarantine flag on Linux); a file with nothing recorded is
    // never reported.
    QList<CleanableItem> checkQuarantineFlags(const QByteArray &home) const;

private:
    // What the launch-agent rules say about a program.
    struct Assessment
    {
        QStringList issues;
        SafetyLevel level = SafetyLevel::moderate;
    };

    std::optional<CleanableItem> launchAgentFinding(const QByteArray &plistPath) const;
    // Autostart entries and systemd services of a Linux desktop, judged by
    // the launch-agent rules.
    QList<CleanableItem> autostartFindings(const QByteArray &home) const;
    // The programs among these whose file is not what their package
    // shipped (by the package's md5sums).
    QSet<QByteArray> modifiedPackagedPrograms(const QSet<QByteArray> &programs) const;
    bool hasKnownSafePrefix(const QString &label) const;
    Assessment assess(const std::optional<QString> &program) const;
    // The extension folders of one Chrome-family profile, with details
    // "<browser> extension — ID".
    static QList<CleanableItem> chromiumFamilyExtensions(const QByteArray &folder, const QString &browser);
    CleanableItem definitionsFinding(const QByteArray &path, const QString &name, qint64 version) const;

    Locations m_locations;
    std::shared_ptr<ProcessRunner> m_processRunner;
    std::shared_ptr<Clock> m_clock;
    QStringList m_knownSafePrefixes;
};

} // namespace nuvrel
