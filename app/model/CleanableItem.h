#pragma once

#include "platform/FileIdentity.h"
#include "platform/FolderInUse.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

namespace nuvrel {

// A random version-4 id for a new finding. Taken from a generator seeded
// once by the system rather than from the system's source each time: scans
// make findings by the ten thousand.
QUuid newFindingId();

// One file of a finding made of scattered files.
struct FindingPart
{
    QByteArray path;
    FileIdentity identity; // what the scan saw at path
    qint64 size = 0; // of everything at path

    friend bool operator==(const FindingPart &, const FindingPart &) = default;
};

// One finding of any scan. Equality is identity, tick and last-access date
// only: screens see a change when one of those changes, not when a path or
// size does.
struct CleanableItem
{
    Q_GADGET

public:
    enum class Category {
        cache,
        logs,
        temp,
        largeFile,
        application,
        developerCache,
        packageManager,
        mailAttachments,
        oldDownloads,
        savedState,
        photo,
        launchAgent,
        unsignedApp,
        browserExtension,
        xprotect,
        quarantine,
        scheduledJob,
        shellStartup,
        sessionStartup,
        nativeMessaging,
        dynamicLinker,
        access,
        systemHook,
        developerTool,
    };
    Q_ENUM(Category)

    enum class SafetyLevel { safe, moderate, caution };
    Q_ENUM(SafetyLevel)

    QUuid id = newFindingId();
    // The exact bytes the file system gave; never assumed to be UTF-8.
    QByteArray path;
    QString name;
    qint64 size = 0;
    Category category = Category::cache;
    bool isSelected = false;
    SafetyLevel safetyLevel = SafetyLevel::safe;
    QString detail;
    std::optional<QDateTime> lastAccessed;
    // The folder the scan started from: removal opens the path from here
    // downward and never leaves it. Empty for findings no scan root holds.
    QByteArray scanRoot;
    // What the scan saw at path; checked again just before acting.
    std::optional<FileIdentity> identity;
    // An application's icon: a name in the icon theme or an image file; empty
    // for other findings and applications without one.
    QString iconName;
    // For an application's cache: how to tell that the application uses it,
    // checked by the scan and again just before removal. Nothing for
    // findings that no running program can hold.
    std::optional<InUseCheck> inUse;
    // A finding made of scattered files rather than of its path (the
    // thumbnails of deleted files): removing it removes these, each checked
    // on its own, and never the path itself. Empty for other findings.
    QList<FindingPart> parts;
    // The Trash's contents: always deleted for good (moving them to the
    // Trash would do nothing) and never taken by Protected Clean.
    bool emptiesTrash = false;

    friend bool operator==(const CleanableItem &a, const CleanableItem &b);
};

using Category = CleanableItem::Category;
using SafetyLevel = CleanableItem::SafetyLevel;

const QList<Category> &allCategories();
// The sections of the review's start-up places (scheduled jobs, shell
// start-up, …): each finding is a file or a line of one.
bool isStartupPlaceCategory(Category category);
QString rawValue(Category category);
std::optional<Category> categoryFromRaw(const QString &raw);
QString icon(Category category);
// The case name ("cache", "largeFile", …), as the command-line tool prints it.
QString caseName(Category category);
std::optional<Category> categoryFromCaseName(const QString &name);

const QList<SafetyLevel> &allSafetyLevels();
QString rawValue(SafetyLevel level);
std::optional<SafetyLevel> safetyLevelFromRaw(const QString &raw);
QString caseName(SafetyLevel level);

qint64 totalSize(const QList<CleanableItem> &items);

} // namespace nuvrel

Q_DECLARE_METATYPE(nuvrel::CleanableItem)
