#include "app/model/PlatformWords.h"

#include <QHash>

namespace nuvrel::PlatformWords {
namespace {

#ifdef Q_OS_MACOS
const QHash<QString, QString> &counterparts()
{
    static const QHash<QString, QString> none;
    return none;
}
#else
// Original text → what a Linux desktop calls the same thing. Whole texts,
// not words: a sentence is rewritten where Linux works differently.
const QHash<QString, QString> &counterparts()
{
    static const QHash<QString, QString> table{
        // The computer itself.
        {QStringLiteral("Mac"), QStringLiteral("Computer")},
        {QStringLiteral("Mac Health"), QStringLiteral("Computer Health")},
        {QStringLiteral("Show Mac Health"), QStringLiteral("Show Computer Health")},
        {QStringLiteral("Your Mac is healthy!"), QStringLiteral("Your computer is healthy!")},
        {QStringLiteral("Monitor your Mac"), QStringLiteral("Monitor your computer")},
        {QStringLiteral("Macintosh HD"), QStringLiteral("System disk")},
        {QStringLiteral("Scan your Mac for junk files\nand space-saving opportunities."),
         QStringLiteral("Scan your computer for junk files\nand space-saving opportunities.")},
        {QStringLiteral("Analyzing your Mac..."), QStringLiteral("Analyzing your computer...")},
        {QStringLiteral(
             "Browse all photos on your Mac sorted by size.\nFind and remove duplicates or unwanted images."),
         QStringLiteral("Browse all photos on your computer sorted by size.\nFind and remove duplicates or unwanted "
                        "images.")},
        {QStringLiteral("Discover large files hiding on your Mac\nthat you may no longer need."),
         QStringLiteral("Discover large files hiding on your computer\nthat you may no longer need.")},
        {QStringLiteral(
             "Detect duplicate files of all types across your Mac.\nFree up space by removing extra copies."),
         QStringLiteral("Detect duplicate files of all types across your computer.\nFree up space by removing extra "
                        "copies.")},
        {QStringLiteral("Notify when a drive is connected to the Mac"),
         QStringLiteral("Notify when a drive is connected to the computer")},
        {QStringLiteral("Your Mac is running low on free RAM. Consider closing some applications."),
         QStringLiteral("Your computer is running low on free RAM. Consider closing some applications.")},
        {QStringLiteral("Shows how much RAM (memory) your Mac is currently using. High usage may slow down your "
                        "system. Closing unused apps can free up memory."),
         QStringLiteral("Shows how much RAM (memory) your computer is currently using. High usage may slow down your "
                        "system. Closing unused apps can free up memory.")},
        {QStringLiteral("Current battery charge level. This shows how much power is remaining before your Mac needs "
                        "to be plugged in."),
         QStringLiteral("Current battery charge level. This shows how much power is remaining before your computer "
                        "needs to be plugged in.")},
        {QStringLiteral("Shows how much disk space is used and available on your Mac's internal drive."),
         QStringLiteral("Shows how much disk space is used and available on your computer's system disk.")},
        {QStringLiteral("Battery health is based on cycle count and maximum capacity. A cycle is one full charge and "
                        "discharge. Most MacBooks are rated for 1,000 cycles. The mAh value shows your battery's "
                        "current maximum charge vs its original design capacity. Below 80%, Apple recommends "
                        "battery service."),
         QStringLiteral("Battery health is based on cycle count and maximum capacity. A cycle is one full charge and "
                        "discharge. Most laptop batteries are rated for 1,000 cycles. The mAh value shows your "
                        "battery's current maximum charge vs its original design capacity. Below 80%, the battery "
                        "is worth replacing.")},
        {QStringLiteral("Review your Mac's configuration:"), QStringLiteral("Review your computer's configuration:")},
        // The file manager.
        {QStringLiteral("Reveal in Finder"), QStringLiteral("Show in Folder")},
        {QStringLiteral("Quick Look"), QStringLiteral("Open Preview")},
        // Malware definitions: ClamAV's, kept current by freshclam.
        {QStringLiteral("XProtect Status"), QStringLiteral("Malware Definitions")},
        {QStringLiteral("XProtect Definitions"), QStringLiteral("Malware Definitions")},
        {QStringLiteral("Checking XProtect Status..."), QStringLiteral("Checking Malware Definitions...")},
        {QStringLiteral("XProtect definition status"), QStringLiteral("Malware definition status")},
        {QStringLiteral("Could not read XProtect status"),
         QStringLiteral("No malware scanner installed: install clamav to keep definitions current")},
        {QStringLiteral("XProtect is Apple's built-in protection system. It updates automatically but outdated "
                        "definitions may reduce coverage."),
         QStringLiteral("ClamAV's malware definitions, which freshclam keeps current. Outdated definitions may "
                        "reduce coverage.")},
        {QStringLiteral("No suspicious launch agents, unsigned apps, unrecognized browser extensions, or missing "
                        "quarantine flags were detected. XProtect definitions are up to date."),
         QStringLiteral("No suspicious autostart entries or services, programs not from a package, unrecognized "
                        "browser extensions, or downloaded programs were detected. Malware definitions are up to "
                        "date.")},
        // Programs that start by themselves: autostart entries and systemd
        // services.
        {QStringLiteral("Launch Agents"), QStringLiteral("Autostart & Services")},
        {QStringLiteral("Suspicious Launch Agents & Daemons"),
         QStringLiteral("Suspicious autostart entries & services")},
        {QStringLiteral("Checking Launch Agents..."), QStringLiteral("Checking Autostart & Services...")},
        {QStringLiteral("Launch Agents run automatically when you log in. Unrecognized entries may point to hidden "
                        "files or non-existent binaries."),
         QStringLiteral("Autostart entries run when you log in, services when the computer or your session starts. "
                        "Unrecognized entries may point to hidden files or programs that do not exist.")},
        // Code signatures and downloads: Linux checks neither before a program runs.
        {QStringLiteral("macOS requires apps to be code-signed and notarized by Apple. Unsigned apps may have been "
                        "tampered with. Consider reviewing apps you don't recognize."),
         QStringLiteral("Debian checks the signatures of the packages it installs, but nothing checks a program "
                        "installed any other way. Consider reviewing apps you don't recognize.")},
        {QStringLiteral("Unsigned Apps"), QStringLiteral("Not from a Package")},
        {QStringLiteral("Nuvrel checks for suspicious startup items, unsigned apps, browser extensions, and system "
                        "security status. This is an informational audit, not antivirus software."),
         QStringLiteral("Nuvrel checks for suspicious startup items, programs not from a package, browser extensions, "
                        "and system security status. This is an informational audit, not antivirus software.")},
        {QStringLiteral("Unsigned or modified applications"),
         QStringLiteral("Programs not from a package, or changed after installation")},
        {QStringLiteral("Verifying App Signatures..."), QStringLiteral("Checking Programs...")},
        {QStringLiteral("Quarantine Check"), QStringLiteral("Downloaded Programs")},
        {QStringLiteral("Quarantine flag verification"), QStringLiteral("Programs downloaded from the web")},
        {QStringLiteral("Auditing Quarantine Flags..."), QStringLiteral("Checking Downloaded Programs...")},
        {QStringLiteral("Downloaded files should have a quarantine flag so macOS can check them before opening. "
                        "Executables without this flag may have bypassed Gatekeeper."),
         QStringLiteral("Linux does not check downloaded programs before they run: a download runs as soon as it is "
                        "made executable. Review programs in Downloads and on the Desktop that you do not "
                        "recognize.")},
        {QStringLiteral("Missing quarantine flag \u2014 may have bypassed Gatekeeper"),
         QStringLiteral("No download mark \u2014 nothing checks programs before they run")},
        // The disk the system runs from.
        {QStringLiteral("Only %1 free on your startup disk."), QStringLiteral("Only %1 free on your system disk.")},
        // Applications: the ones a user can drag to the Trash are AppImages.
        {QStringLiteral("When you drag an app to Trash, Nuvrel will offer to remove all related files"),
         QStringLiteral("When you move an AppImage to the Trash, Nuvrel will offer to remove the files it left "
                        "behind")},
    };
    return table;
}
#endif

} // namespace

QString text(const QString &original)
{
    return counterparts().value(original, original);
}

QStringList foreignWords()
{
    return {QStringLiteral("Mac"),          QStringLiteral("Finder"),     QStringLiteral("XProtect"),
            QStringLiteral("Gatekeeper"),   QStringLiteral("macOS"),      QStringLiteral("Launch Agent"),
            QStringLiteral("launch agent"), QStringLiteral("Daemons"),    QStringLiteral("Unsigned"),
            QStringLiteral("unsigned app"), QStringLiteral("Quarantine"), QStringLiteral("quarantine flag"),
            QStringLiteral("startup disk"), QStringLiteral("drag an app")};
}

QString diskTitle(const QString &volumeLabel)
{
    return volumeLabel.isEmpty() ? text(QStringLiteral("Macintosh HD")) : volumeLabel;
}

} // namespace nuvrel::PlatformWords
