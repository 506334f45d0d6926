#include "platform/BoundedFileRead.h"
#include "platform/FileInfo.h"
#include "platform/PackageDigests.h"
#include "platform/PlaceAccess.h"
#include "scanners/ServiceUnit.h"
#include "scanners/ShellLine.h"
#include "scanners/StartupPlaces.h"

#include <QRegularExpression>

namespace nuvrel {
namespace {

constexpr auto crontabWait = std::chrono::seconds(10);

const QString unparsable = QStringLiteral("Unparsable crontab line");

bool isSpecialSchedule(const QString &word)
{
    static const QStringList schedules{
        QStringLiteral("@reboot"), QStringLiteral("@yearly"), QStringLiteral("@annually"), QStringLiteral("@monthly"),
        QStringLiteral("@weekly"), QStringLiteral("@daily"),  QStringLiteral("@midnight"), QStringLiteral("@hourly")};
    return schedules.contains(word);
}

// cron ends the command at the first unescaped %: what follows is its input.
QString cronCommand(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\')
            ++i;
        else if (text[i] == u'%')
            return text.first(i);
    }
    return text;
}

LineVerdict commandVerdict(const QString &command, const Locations &locations)
{
    LineVerdict verdict;
    verdict.issues = shellCodeIssues(command);
    if (!verdict.issues.isEmpty())
        verdict.level = SafetyLevel::caution;
    verdict.program = shellLineProgram(command, locations, systemCommandFolders());
    return verdict;
}

// A line of a crontab: an assignment, a job (five time fields or an
// @schedule, then for the system's crontabs a user, then the command), or
// something cron cannot read.
LineVerdict crontabLine(const QString &line, bool withUser, const Locations &locations)
{
    static const QRegularExpression assignment(QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_]*\\s*="));
    static const QRegularExpression timeField(QStringLiteral("^[0-9A-Za-z*,/-]+$"));
    const QString text = line.trimmed();
    if (text.isEmpty() || text.startsWith(u'#'))
        return LineVerdict::skipped();
    if (assignment.match(text).hasMatch()) {
        LineVerdict verdict;
        if (const QString variable = linkerVariableSet(text); !variable.isEmpty()) {
            verdict.issues << QStringLiteral("Sets %1 for every job").arg(variable);
            verdict.level = isPreloadVariable(variable) ? SafetyLevel::caution : SafetyLevel::moderate;
            verdict.category = Category::dynamicLinker;
        }
        return verdict;
    }
    const QStringList words = text.split(QRegularExpression(QStringLiteral("[ \\t]+")));
    const int scheduleWords = words.first().startsWith(u'@') ? 1 : 5;
    const int commandStart = scheduleWords + (withUser ? 1 : 0);
    bool valid = words.size() > commandStart
        && (scheduleWords == 1 ? isSpecialSchedule(words.first())
                               : std::all_of(words.begin(), words.begin() + 5,
                                             [](const QString &word) { return timeField.match(word).hasMatch(); }));
    if (!valid)
        return LineVerdict::raising(unparsable, SafetyLevel::moderate);
    // The command is the rest of the line as written, spaces and all.
    QString rest = text;
    for (int i = 0; i < commandStart; ++i)
        rest = rest.sliced(rest.indexOf(words.at(i)) + words.at(i).size()).trimmed();
    return commandVerdict(cronCommand(rest), locations);
}

void readUserCrontab(PlaceReading &reading)
{
    const QByteArray user = currentUserName();
    if (user.isEmpty())
        return;
    const QByteArray path = reading.inSystem("/var/spool/cron/crontabs/" + user);
    const LineJudge judge = [&](const QString &line) { return crontabLine(line, false, reading.locations()); };
    if (!isDeniedToUs(path)) {
        if (const std::optional<QByteArray> content = reading.read(Category::scheduledJob, path))
            reading.judgeText(Category::scheduledJob, path, *content, judge);
        return;
    }
    // The spool is closed to users; crontab(1) may read one's own. Only on
    // this very system: a folder standing for another has no tool to ask.
    if (reading.readsThisSystem() && reading.processRunner()) {
        const ProcessResult result = reading.processRunner()->run("/usr/bin/crontab", {"-l"}, crontabWait);
        if (result.succeeded()) {
            reading.judgeText(Category::scheduledJob, path, result.standardOutput, judge);
            return;
        }
        // "no crontab for USER": there is nothing to read.
        if (result.started && result.exitedNormally && result.standardError.contains("no crontab"))
            return;
    }
    reading.noteNotReadable(Category::scheduledJob, path);
}

// run-parts runs only files whose names are letters, digits, _ and -.
bool runPartsRuns(const QByteArray &name)
{
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// A timer and the service it starts: the timer's Unit=, else the service of
// its name, found beside it or in the folders systemd looks in after.
void readTimer(PlaceReading &reading, const QByteArray &folder, const QByteArray &path, const QByteArray &name,
               bool userUnits)
{
    const std::optional<QByteArray> timer = reading.read(Category::scheduledJob, path);
    if (!timer || timer->isEmpty())
        return;
    static const QRegularExpression unitKey(QStringLiteral("^\\s*Unit\\s*=\\s*(\\S+)"),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = unitKey.match(QString::fromUtf8(*timer));
    const QByteArray service = match.hasMatch() ? match.captured(1).toUtf8() : name.chopped(6) + ".service";
    QList<QByteArray> candidates{folder + '/' + service};
    const QList<QByteArray> vendor = userUnits
        ? QList<QByteArray>{"/etc/systemd/user", "/usr/lib/systemd/user"}
        : QList<QByteArray>{"/etc/systemd/system", "/usr/local/lib/systemd/system", "/usr/lib/systemd/system",
                            "/lib/systemd/system"};
    for (const QByteArray &location : vendor)
        candidates.append(reading.inSystem(location + '/' + service));
    QStringList command;
    for (const QByteArray &candidate : candidates) {
        if (const std::optional<QByteArray> unit = readRegularFile(candidate, maxStartupFileBytes)) {
            const std::optional<ServiceUnit> parsed = parseServiceUnit(*unit);
            command = parsed ? parsed->firstCommand().value_or(QStringList()) : QStringList();
            break;
        }
    }
    const QString runs = QStringLiteral("Starts ") + QString::fromUtf8(service)
        + (command.isEmpty() ? QString() : QStringLiteral(": ") + command.join(u' '));
    reading.remember(Category::scheduledJob, path, {runs}, {0}, *timer);
    LineVerdict verdict;
    if (command.isEmpty()) {
        verdict.issues << QStringLiteral("Starts a service that is not there");
    } else {
        const QString home = QString::fromUtf8(reading.locations().home);
        verdict.program = shellLineProgram(command.join(u' ').replace(QLatin1String("%h"), home), reading.locations(),
                                           systemCommandFolders());
    }
    reading.addFinding(Category::scheduledJob, path, 0, runs, verdict);
}

void readTimers(PlaceReading &reading, const QByteArray &folder, bool userUnits)
{
    if (folder.isEmpty())
        return;
    const QByteArray root = reading.locations().systemRoot;
    for (const QByteArray &name : reading.names(Category::scheduledJob, folder)) {
        const QByteArray path = folder + '/' + name;
        if (name.endsWith(".timer")) {
            const QByteArray location = userUnits ? QByteArray() : path.mid(root == "/" ? 0 : root.size());
            if (!reading.isStock(location))
                readTimer(reading, folder, path, name, userUnits);
            continue;
        }
        if (!name.endsWith(".wants"))
            continue;
        for (const QByteArray &linked : reading.names(Category::scheduledJob, path)) {
            const QByteArray link = path + '/' + linked;
            const std::optional<FileInfo> info = fileInfo(link);
            if (!linked.endsWith(".timer") || !info || info->type != EntryType::symlink
                || pathExists(folder + '/' + linked))
                continue;
            // A link to a timer a package ships, as shipped, is the package's.
            const std::optional<QByteArray> target = resolvedInSystem(link.mid(root == "/" ? 0 : root.size()),
                                                                      reading.locations());
            if (target && reading.isStock(*target))
                continue;
            readTimer(reading, folder, link, linked, userUnits);
        }
    }
}

} // namespace

void readScheduledJobs(PlaceReading &reading)
{
    const Category category = Category::scheduledJob;
    readUserCrontab(reading);
    const LineJudge systemJob = [&](const QString &line) { return crontabLine(line, true, reading.locations()); };
    reading.readLines(category, reading.inSystem("/etc/crontab"), "/etc/crontab", systemJob);
    for (const QByteArray &name : reading.names(category, reading.inSystem("/etc/cron.d"))) {
        // cron skips names with a dot, as run-parts does.
        if (runPartsRuns(name))
            reading.readLines(category, reading.inSystem("/etc/cron.d/" + name), "/etc/cron.d/" + name, systemJob);
    }
    const std::pair<const char *, const char *> periods[]{
        {"hourly", "hour"}, {"daily", "day"}, {"weekly", "week"}, {"monthly", "month"}};
    for (const auto &[folder, period] : periods) {
        const QByteArray location = QByteArray("/etc/cron.") + folder;
        for (const QByteArray &name : reading.names(category, reading.inSystem(location))) {
            if (runPartsRuns(name))
                reading.readScript(category, reading.inSystem(location + '/' + name), location + '/' + name,
                                   QStringLiteral("Runs every %1 as root").arg(QLatin1String(period)));
        }
    }
    const QByteArray atJobs = reading.inSystem("/var/spool/cron/atjobs");
    for (const QByteArray &name : reading.names(category, atJobs)) {
        if (!name.startsWith('.'))
            reading.readScript(category, atJobs + '/' + name, {}, QStringLiteral("Waits to run once (at)"), false);
    }
    readTimers(reading, reading.inHome(".config/systemd/user"), true);
    readTimers(reading, reading.inSystem("/etc/systemd/system"), false);
}

} // namespace nuvrel
