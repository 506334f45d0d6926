#include "scanners/StartupPlace.h"

#include "platform/BoundedFileRead.h"
#include "platform/ExecutableLookup.h"
#include "platform/FileInfo.h"
#include "platform/PackageDigests.h"
#include "platform/PackagedFiles.h"
#include "platform/PlaceAccess.h"
#include "scanners/ConfigText.h"
#include "scanners/FileDigest.h"
#include "scanners/LaunchRules.h"
#include "scanners/ProgramDigest.h"
#include "scanners/ShellLine.h"

#include <algorithm>

namespace nuvrel {
namespace {

constexpr qsizetype maxShownLine = 120;

QString shownLine(const QString &text)
{
    const QString line = text.simplified();
    return line.size() > maxShownLine ? line.first(maxShownLine) + QStringLiteral("\u2026") : line;
}

QByteArray sha256Of(const QByteArray &content)
{
    Sha256 sha;
    sha.update(content.constData(), content.size());
    return Sha256::toHex(sha.finish());
}

SafetyLevel higher(SafetyLevel a, SafetyLevel b)
{
    return a == SafetyLevel::caution || b == SafetyLevel::caution  ? SafetyLevel::caution
        : a == SafetyLevel::moderate || b == SafetyLevel::moderate ? SafetyLevel::moderate
                                                                   : SafetyLevel::safe;
}

void addIssues(QStringList &issues, const QStringList &more)
{
    for (const QString &issue : more) {
        if (!issues.contains(issue))
            issues.append(issue);
    }
}

// The lines of a file as its program reads them: a NUL byte ends its
// line, a byte that is not UTF-8 stands for itself as U+FFFD; each with
// the number of its first line.
QList<std::pair<int, QString>> linesOf(const QByteArray &content, bool joinContinued)
{
    QList<std::pair<int, QString>> lines;
    const QStringList raw = configText(content).split(u'\n');
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QString line = raw.at(i);
        const int number = int(i + 1);
        while (joinContinued && line.endsWith(u'\\') && i + 1 < raw.size())
            line = line.chopped(1) + raw.at(++i);
        lines.append({number, line});
    }
    return lines;
}

} // namespace

PlaceReading::PlaceReading(const Locations &locations, std::shared_ptr<ProcessRunner> processRunner)
    : m_locations(locations), m_processRunner(std::move(processRunner)), m_origin(locations)
{}

QByteArray PlaceReading::inHome(const QByteArray &relative) const
{
    return m_locations.home.isEmpty() ? QByteArray() : m_locations.inHome(relative);
}

QList<QByteArray> PlaceReading::names(Category category, const QByteArray &folder)
{
    bool denied = false;
    std::optional<QList<QByteArray>> names = folderNames(folder, &denied);
    if (denied)
        noteNotReadable(category, folder);
    if (!names)
        return {};
    std::sort(names->begin(), names->end());
    return *names;
}

bool PlaceReading::isStock(const QByteArray &location) const
{
    return !location.isEmpty() && m_origin.originOf(location) == FileOrigin::stock;
}

std::optional<QByteArray> PlaceReading::read(Category category, const QByteArray &path)
{
    FileReadProblem problem{};
    std::optional<QByteArray> content = readRegularFile(path, maxStartupFileBytes, &problem);
    if (!content && problem == FileReadProblem::unreadable && isDeniedToUs(path))
        noteNotReadable(category, path);
    else if (!content && problem == FileReadProblem::tooLarge)
        addFinding(
            category, path, 0, {},
            LineVerdict::raising(QStringLiteral("Larger than %1 MB, not read").arg(maxStartupFileBytes / (1024 * 1024)),
                                 SafetyLevel::moderate));
    return content;
}

void PlaceReading::noteNotReadable(Category category, const QByteArray &path)
{
    if (!m_notReadableSeen.contains(path)) {
        m_notReadableSeen.insert(path);
        m_notReadable.append({category, path});
    }
}

void PlaceReading::readLines(Category category, const QByteArray &path, const QByteArray &location,
                             const LineJudge &judge, bool joinContinued)
{
    if (isStock(location))
        return;
    if (const std::optional<QByteArray> content = read(category, path))
        judgeText(category, path, *content, judge, joinContinued);
}

void PlaceReading::judgeText(Category category, const QByteArray &path, const QByteArray &content,
                             const LineJudge &judge, bool joinContinued)
{
    QStringList remembered;
    QList<int> numbers;
    for (const auto &[number, line] : linesOf(content, joinContinued)) {
        const LineVerdict verdict = judge(line);
        if (!verdict.remembered)
            continue;
        remembered.append(line);
        numbers.append(number);
        if (!verdict.issues.isEmpty() || verdict.program)
            addFinding(category, path, number, line, verdict);
    }
    remember(category, path, remembered, numbers, content);
}

void PlaceReading::readScript(Category category, const QByteArray &path, const QByteArray &location,
                              const QString &reason, bool mustBeExecutable)
{
    if (isStock(location))
        return;
    const std::optional<QByteArray> content = read(category, path);
    if (!content)
        return;
    remember(category, path, {}, {}, *content);
    if (mustBeExecutable && !isExecutableFile(path))
        return;
    // The script is reported for what it is; a line that runs a download,
    // or a program in a hidden or temporary folder, makes it urgent.
    LineVerdict verdict = LineVerdict::raising(reason);
    int firstLine = 0;
    QString firstText;
    for (const auto &[number, line] : linesOf(*content, true)) {
        QStringList issues = shellCodeIssues(line);
        const std::optional<QString> program = shellLineProgram(line, m_locations, systemCommandFolders());
        if (program) {
            const LaunchAssessment assessment = assessLaunchedProgram(program, m_locations);
            if (assessment.level == SafetyLevel::caution)
                addIssues(issues, assessment.issues);
        }
        if (issues.isEmpty())
            continue;
        addIssues(verdict.issues, issues);
        verdict.level = SafetyLevel::caution;
        if (firstLine == 0) {
            firstLine = number;
            firstText = line;
        }
    }
    addFinding(category, path, firstLine, firstText, verdict);
}

void PlaceReading::addFinding(Category category, const QByteArray &path, int line, const QString &text,
                              const LineVerdict &verdict)
{
    m_pending.append({verdict.category.value_or(category), path, line, text, verdict});
}

void PlaceReading::remember(Category category, const QByteArray &path, const QStringList &lines,
                            const QList<int> &numbers, const QByteArray &content)
{
    ReviewedEntry entry;
    entry.category = category;
    entry.path = path;
    entry.name = displayName(fileName(path));
    entry.command = lines;
    entry.lineNumbers = numbers;
    entry.sha256 = sha256Of(content);
    m_entries.append(std::move(entry));
}

PlaceReading::Result PlaceReading::finish() const
{
    // The programs with no issue but their vendor: those a package ships
    // (unchanged) have a known one.
    QSet<QByteArray> vendorToCheck;
    QList<std::optional<LaunchAssessment>> assessments;
    for (const Pending &pending : m_pending) {
        std::optional<LaunchAssessment> assessment;
        if (pending.verdict.program) {
            assessment = assessLaunchedProgram(pending.verdict.program, m_locations);
            if (assessment->isUnknownVendorOnly())
                vendorToCheck.insert(pending.verdict.program->toUtf8());
        }
        assessments.append(assessment);
    }
    const QSet<QByteArray> packaged = packagedAmong(vendorToCheck, m_locations);
    const QSet<QByteArray> modified = programsDifferingFromPackage(packaged, m_locations);

    Result result;
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        const Pending &pending = m_pending.at(i);
        const LineVerdict &verdict = pending.verdict;
        QStringList issues = verdict.issues;
        SafetyLevel level = issues.isEmpty() ? SafetyLevel::safe : verdict.level;
        if (const std::optional<LaunchAssessment> &assessment = assessments.at(i)) {
            const QByteArray program = verdict.program->toUtf8();
            const bool missing = assessment->issues.contains(QStringLiteral("Binary does not exist"));
            if (missing && verdict.missingProgramIsHarmless) {
                // Nothing is loaded, so nothing runs.
            } else if (modified.contains(program)) {
                addIssues(issues, {QStringLiteral("Differs from its package")});
                level = SafetyLevel::caution;
            } else if (assessment->isUnknownVendorOnly()) {
                if (!packaged.contains(program)) {
                    addIssues(issues,
                              {verdict.unpackagedIssue.isEmpty() ? LaunchAssessment::unknownVendorIssue()
                                                                 : verdict.unpackagedIssue});
                    level = higher(level, verdict.unpackagedLevel);
                }
            } else {
                addIssues(issues, assessment->issues);
                level = higher(level, assessment->level);
            }
        }
        if (issues.isEmpty())
            continue;
        CleanableItem item;
        item.path = pending.path;
        item.name = displayName(fileName(pending.path));
        item.category = pending.category;
        item.safetyLevel = level;
        item.detail = issues.join(QStringLiteral(", ")) + QStringLiteral(" \u2014 ") + item.name;
        if (pending.line > 0)
            item.detail += QStringLiteral(" line ") + QString::number(pending.line);
        if (!pending.text.trimmed().isEmpty())
            item.detail += QStringLiteral(": ") + shownLine(pending.text);
        result.findings.append(std::move(item));
    }
    for (const auto &[category, path] : m_notReadable) {
        CleanableItem item;
        item.path = path;
        item.name = displayName(fileName(path));
        item.category = category;
        item.safetyLevel = SafetyLevel::safe;
        const QByteArray location = m_locations.systemRoot == "/" || !path.startsWith(m_locations.systemRoot + '/')
            ? path
            : path.mid(m_locations.systemRoot.size());
        item.detail = QStringLiteral("Not readable without administrator rights: ") + displayName(location);
        result.findings.append(std::move(item));
    }
    result.entries = m_entries;
    return result;
}

} // namespace nuvrel
