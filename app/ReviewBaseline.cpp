#include "app/ReviewBaseline.h"

#include "app/JsonPath.h"
#include "platform/AtomicFile.h"
#include "platform/BoundedFileRead.h"
#include "platform/DateText.h"
#include "platform/FileInfo.h"
#include "platform/SetAside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace nuvrel {
namespace {

constexpr int formatVersion = 1;

bool isEntryCategory(Category category)
{
    return category == Category::launchAgent || category == Category::browserExtension
        || isStartupPlaceCategory(category);
}

QJsonObject entryToJson(const ReviewedEntry &entry)
{
    QJsonObject object;
    object.insert(QStringLiteral("category"), caseName(entry.category));
    insertPath(object, QStringLiteral("path"), entry.path);
    object.insert(QStringLiteral("name"), entry.name);
    object.insert(QStringLiteral("program"), entry.program);
    object.insert(QStringLiteral("command"), QJsonArray::fromStringList(entry.command));
    object.insert(QStringLiteral("sha256"), QString::fromLatin1(entry.sha256));
    return object;
}

std::optional<QStringList> stringList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &word : value.toArray()) {
        if (!word.isString())
            return std::nullopt;
        list.append(word.toString());
    }
    return list;
}

std::optional<ReviewedEntry> entryFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue category = object.value(QLatin1String("category"));
    // Any other category (cache stands for none) is not one of an entry.
    const Category parsed = categoryFromCaseName(category.toString()).value_or(Category::cache);
    const std::optional<QByteArray> path = readPath(object, QStringLiteral("path"));
    const QJsonValue name = object.value(QLatin1String("name"));
    const QJsonValue program = object.value(QLatin1String("program"));
    const std::optional<QStringList> command = stringList(object.value(QLatin1String("command")));
    const QJsonValue sha256 = object.value(QLatin1String("sha256"));
    if (!isEntryCategory(parsed) || !path || path->isEmpty() || !name.isString() || !program.isString() || !command
        || !sha256.isString())
        return std::nullopt;
    return ReviewedEntry{parsed, *path, name.toString(), program.toString(), *command, sha256.toString().toLatin1(),
                         {}};
}

// What a new or changed start-up file now holds that it did not: its first
// line that the last review did not see (as often as it is there now), with
// the line's number.
QString startupFileChange(const ReviewedEntry &entry, const ReviewComparison &comparison)
{
    const QString file = displayName(fileName(entry.path));
    const bool added = comparison.changeOf(entry.path) == ReviewChange::added;
    QStringList before = comparison.previousCommand(entry.path);
    for (qsizetype i = 0; i < entry.command.size(); ++i) {
        if (!added && before.removeOne(entry.command.at(i)))
            continue;
        const int number = entry.lineNumbers.value(i);
        return (added ? QStringLiteral("New file") : QStringLiteral("New line")) + QStringLiteral(" \u2014 ") + file
            + (number > 0 ? QStringLiteral(" line ") + QString::number(number) : QString()) + QStringLiteral(": ")
            + entry.command.at(i).simplified().left(120);
    }
    return (added ? QStringLiteral("New file") : QStringLiteral("Changed")) + QStringLiteral(" \u2014 ") + file;
}

QString dateText(const QDateTime &time)
{
    return mediumDateText(time.toLocalTime().date());
}

} // namespace

QByteArray reviewBaselinePath(const PreferencesStore &preferences)
{
    const QString folder = QFileInfo(preferences.filePath()).path();
    return QFile::encodeName(folder) + "/ReviewBaseline.json";
}

QByteArray reviewBaselineJson(const ReviewBaseline &baseline)
{
    QJsonArray entries;
    for (const ReviewedEntry &entry : baseline.entries)
        entries.append(entryToJson(entry));
    QJsonObject root;
    root.insert(QStringLiteral("version"), formatVersion);
    root.insert(QStringLiteral("completed"), baseline.completed.toUTC().toString(Qt::ISODateWithMs));
    root.insert(QStringLiteral("entries"), entries);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<ReviewBaseline> parseReviewBaseline(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonValue version = root.value(QLatin1String("version"));
    const QJsonValue completed = root.value(QLatin1String("completed"));
    const QJsonValue entries = root.value(QLatin1String("entries"));
    if (!version.isDouble() || version.toDouble() != formatVersion || !completed.isString() || !entries.isArray())
        return std::nullopt;
    ReviewBaseline baseline;
    baseline.completed = QDateTime::fromString(completed.toString(), Qt::ISODateWithMs);
    if (!baseline.completed.isValid())
        return std::nullopt;
    for (const QJsonValue &value : entries.toArray()) {
        std::optional<ReviewedEntry> entry = entryFromJson(value);
        if (!entry)
            return std::nullopt;
        baseline.entries.append(std::move(*entry));
    }
    return baseline;
}

std::optional<ReviewBaseline> readReviewBaseline(const QByteArray &path, const QDateTime &now)
{
    FileReadProblem problem{};
    const std::optional<QByteArray> content = readRegularFile(path, maxReviewBaselineBytes, &problem);
    if (!content && problem == FileReadProblem::missing)
        return std::nullopt;
    std::optional<ReviewBaseline> baseline = content ? parseReviewBaseline(*content) : std::nullopt;
    if (!baseline)
        setFileAside(path, now);
    return baseline;
}

bool writeReviewBaseline(const QByteArray &path, const ReviewBaseline &baseline)
{
    // The settings folder is made only when a setting is first written.
    if (!QDir().mkpath(QFileInfo(QFile::decodeName(path)).path()))
        return false;
    return writeFileAtomically(path, reviewBaselineJson(baseline));
}

ReviewComparison::ReviewComparison(const std::optional<ReviewBaseline> &baseline, const QList<ReviewedEntry> &entries)
{
    if (!baseline)
        return;
    m_since = baseline->completed;
    QHash<QByteArray, const ReviewedEntry *> before;
    for (const ReviewedEntry &entry : baseline->entries)
        before.insert(entry.path, &entry);
    QSet<QByteArray> seen;
    for (const ReviewedEntry &entry : entries) {
        seen.insert(entry.path);
        const ReviewedEntry *old = before.value(entry.path);
        if (!old)
            m_changes.insert(entry.path, ReviewChange::added);
        else if (old->program != entry.program || old->command != entry.command || old->sha256 != entry.sha256) {
            m_changes.insert(entry.path, ReviewChange::changed);
            m_previousCommands.insert(entry.path, old->command);
        }
    }
    for (const ReviewedEntry &entry : baseline->entries) {
        if (!seen.contains(entry.path))
            m_removed.append(entry);
    }
}

QString ReviewComparison::markText(ReviewChange change) const
{
    if (isFirstReview())
        return {};
    switch (change) {
    case ReviewChange::added:
        return QStringLiteral("New since ") + dateText(m_since);
    case ReviewChange::changed:
        return QStringLiteral("Changed since ") + dateText(m_since);
    case ReviewChange::unchanged:
        break;
    }
    return {};
}

QString ReviewComparison::removedHeading() const
{
    return QStringLiteral("Removed since ") + dateText(m_since);
}

QString ReviewComparison::nothingChangedNote() const
{
    return QStringLiteral("Nothing new or changed since ") + dateText(m_since);
}

QString ReviewComparison::firstReviewNote() const
{
    return isFirstReview() ? QStringLiteral("First review: everything is new") : QString();
}

KeptReview compareAndKeepReview(const QByteArray &path, const QList<ReviewedEntry> &entries, const QDateTime &now,
                                bool completed)
{
    KeptReview result{ReviewComparison(readReviewBaseline(path, now), entries)};
    result.kept = completed && writeReviewBaseline(path, {now, entries});
    return result;
}

QList<CleanableItem> withUnlistedChanges(QList<CleanableItem> findings, const QList<ReviewedEntry> &entries,
                                         const ReviewComparison &comparison, const QSet<QByteArray> &ignoredPaths)
{
    QSet<QByteArray> listed;
    for (const CleanableItem &item : findings)
        listed.insert(item.path);
    for (const ReviewedEntry &entry : entries) {
        if (comparison.changeOf(entry.path) == ReviewChange::unchanged || listed.contains(entry.path)
            || ignoredPaths.contains(entry.path))
            continue;
        listed.insert(entry.path);
        CleanableItem item;
        item.path = entry.path;
        item.name = entry.name;
        item.category = entry.category;
        item.safetyLevel = SafetyLevel::safe;
        const QString runs = entry.command.isEmpty() ? entry.program : entry.command.join(QLatin1Char(' '));
        if (isStartupPlaceCategory(entry.category))
            item.detail = startupFileChange(entry, comparison);
        else
            item.detail = (runs.isEmpty() ? QStringLiteral("Starts by itself") : QStringLiteral("Runs ") + runs)
                + QStringLiteral(" \u2014 ") + displayName(entry.path);
        findings.append(std::move(item));
    }
    return findings;
}

} // namespace nuvrel
