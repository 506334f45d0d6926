#pragma once

#include "app/model/CleanableItem.h"
#include "app/model/ReviewedEntry.h"
#include "platform/Locations.h"
#include "platform/ProcessRunner.h"
#include "scanners/PackageOrigin.h"

#include <QSet>
#include <functional>
#include <memory>

namespace nuvrel {

// Start-up files and scripts are small; anything larger is not read.
inline constexpr qint64 maxStartupFileBytes = 8 * 1024 * 1024;

// What one line of a start-up place does, as the reader of its place judges
// it. A line with no issue and no program raises nothing.
struct LineVerdict
{
    // Blank lines and comments set nothing up, so they are not remembered
    // for the next review.
    bool remembered = true;
    QStringList issues;
    SafetyLevel level = SafetyLevel::moderate;
    // Set when the line belongs in another section than its file
    // (an LD_PRELOAD line of a shell start-up file).
    std::optional<Category> category;
    // A program the line starts: judged by the launch rules once every place
    // is read, so that the package database is asked once for them all.
    std::optional<QString> program;
    // Said of program when no package ships it; the launch rules' "Unknown
    // vendor" when empty.
    QString unpackagedIssue;
    SafetyLevel unpackagedLevel = SafetyLevel::moderate;
    // A program that is not there starts nothing (an optional PAM module).
    bool missingProgramIsHarmless = false;

    // A blank line or a comment.
    static LineVerdict skipped()
    {
        LineVerdict verdict;
        verdict.remembered = false;
        return verdict;
    }
    static LineVerdict raising(const QString &issue, SafetyLevel level = SafetyLevel::moderate,
                               std::optional<Category> category = std::nullopt)
    {
        LineVerdict verdict;
        verdict.issues << issue;
        verdict.level = level;
        verdict.category = category;
        return verdict;
    }
};

using LineJudge = std::function<LineVerdict(const QString &line)>;

// One review of the start-up places: the readers record what they find
// here, and finish() judges the programs and gives the findings and the
// entries the next review compares with.
class PlaceReading
{
public:
    struct Result
    {
        QList<CleanableItem> findings;
        QList<ReviewedEntry> entries;
    };

    PlaceReading(const Locations &locations, std::shared_ptr<ProcessRunner> processRunner);

    const Locations &locations() const { return m_locations; }
    ProcessRunner *processRunner() const { return m_processRunner.get(); }
    // Whether this is the running system rather than a folder standing in
    // for one: only then may a tool of the system be asked.
    bool readsThisSystem() const { return m_locations.systemRoot == "/"; }
    // A file of the home folder; empty when there is no home.
    QByteArray inHome(const QByteArray &relative) const;
    QByteArray inSystem(const QByteArray &location) const { return m_locations.inSystem(location); }

    // The names in folder, in byte order; a folder closed to this user is
    // noted as not readable.
    QList<QByteArray> names(Category category, const QByteArray &folder);
    // Whether a package ships the file at location (on the reviewed system)
    // and it is still as shipped.
    bool isStock(const QByteArray &location) const;

    // Reads a file of lines (a line ending in a backslash continued on the
    // next when joinContinued), unless location names a stock file: judge
    // gives each line's verdict, and the file is remembered.
    void readLines(Category category, const QByteArray &path, const QByteArray &location, const LineJudge &judge,
                   bool joinContinued = false);
    // The same for text got otherwise (a tool's output) that stands for path.
    void judgeText(Category category, const QByteArray &path, const QByteArray &content, const LineJudge &judge,
                   bool joinContinued = false);
    // A script or program that runs by itself for the reason given, unless
    // location names a stock file. With mustBeExecutable, a file that may not
    // be run is remembered but raises nothing.
    void readScript(Category category, const QByteArray &path, const QByteArray &location, const QString &reason,
                    bool mustBeExecutable = true);
    // A file read whole by its reader, which judged it itself.
    void addFinding(Category category, const QByteArray &path, int line, const QString &text,
                    const LineVerdict &verdict);
    void remember(Category category, const QByteArray &path, const QStringList &lines, const QList<int> &numbers,
                  const QByteArray &content);
    // The bytes of a place's file; nothing when it is missing or not a
    // regular file (then it starts nothing), or cannot be read (then it is
    // noted when it is closed to this user).
    std::optional<QByteArray> read(Category category, const QByteArray &path);
    void noteNotReadable(Category category, const QByteArray &path);

    Result finish() const;

private:
    struct Pending
    {
        Category category;
        QByteArray path;
        int line = 0;
        QString text;
        LineVerdict verdict;
    };

    Locations m_locations;
    std::shared_ptr<ProcessRunner> m_processRunner;
    PackageOrigin m_origin;
    QList<Pending> m_pending;
    QList<ReviewedEntry> m_entries;
    QList<std::pair<Category, QByteArray>> m_notReadable;
    QSet<QByteArray> m_notReadableSeen;
};

} // namespace nuvrel
