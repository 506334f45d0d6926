#include "platform/ProcessUsage.h"

#include "platform/SmallSystemFile.h"
#include "platform/SystemStatistics.h"

#include <QDir>
#include <QFile>

namespace nuvrel {

std::optional<std::pair<QString, quint64>> parseProcessStat(const QByteArray &stat)
{
    // "PID (NAME) STATE PPID …": the name ends at the last ')', since it may
    // hold one itself.
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    // After the name: state is field 3, utime field 14 and stime field 15.
    constexpr int kUserTime = 14 - 3;
    constexpr int kSystemTime = 15 - 3;
    if (fields.size() <= kSystemTime)
        return std::nullopt;
    const std::optional<quint64> user = parseUnsigned(fields[kUserTime]);
    const std::optional<quint64> system = parseUnsigned(fields[kSystemTime]);
    if (!user || !system)
        return std::nullopt;
    return std::pair{QString::fromUtf8(stat.mid(open + 1, close - open - 1)), *user + *system};
}

QList<ProcessUsage> readProcessUsage(const Locations &locations)
{
    QList<ProcessUsage> processes;
    const QByteArray proc = locations.inSystem("/proc");
    const qint64 pageSize = systemPageSize();
    const QStringList entries = QDir(QFile::decodeName(proc)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const std::optional<quint64> pid = parseUnsigned(entry.toLatin1());
        if (!pid)
            continue;
        const QByteArray folder = proc + '/' + entry.toLatin1();
        const std::optional<QByteArray> stat = readSmallSystemFile(folder + "/stat", 4096);
        const std::optional<QByteArray> statm = readSmallSystemFile(folder + "/statm", 4096);
        const std::optional<std::pair<QString, quint64>> parsed = stat ? parseProcessStat(*stat) : std::nullopt;
        const QList<QByteArray> pages = statm ? statm->simplified().split(' ') : QList<QByteArray>();
        const std::optional<quint64> resident = pages.size() > 1 ? parseUnsigned(pages[1]) : std::nullopt;
        if (!parsed || !resident || *resident == 0
            || *resident > quint64(std::numeric_limits<qint64>::max() / pageSize))
            continue;
        processes.append({qint64(*pid), parsed->first, parsed->second, qint64(*resident) * pageSize});
    }
    return processes;
}

} // namespace nuvrel
