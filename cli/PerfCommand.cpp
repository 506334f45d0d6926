#include "app/model/ByteCount.h"
#include "cli/Commands.h"
#include "monitors/PerformanceMonitor.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>

namespace nuvrel::cli {
namespace {

QString percent(double value)
{
    return QString::number(value, 'f', 1) + QStringLiteral(" %");
}

int run(CommandContext &context, const ParsedArguments &)
{
    // The monitor as the app runs it: a sample at once (the average since
    // boot), then the first tick of its 2 s timer measures the interval.
    PerformanceMonitor monitor(context.services);
    monitor.startMonitoring();
    const double sinceBoot = monitor.cpuUsage();
    if (!monitor.previousCPUInfo() || monitor.memoryTotal() <= 0) {
        context.err << "nuvrel-cli perf: cannot read the processor or memory figures in "
                    << QString::fromLocal8Bit(context.services.locations.inSystem("/proc")) << '\n';
        return exitFailure;
    }
    QEventLoop loop;
    QObject::connect(monitor.timer(), &QTimer::timeout, &loop, &QEventLoop::quit);
    loop.exec();

    if (context.json) {
        QJsonObject object;
        object.insert(QStringLiteral("cpuUsage"), monitor.cpuUsage());
        object.insert(QStringLiteral("cpuUsageSinceBoot"), sinceBoot);
        object.insert(QStringLiteral("memoryUsage"), monitor.memoryUsage());
        object.insert(QStringLiteral("memoryUsed"), monitor.memoryUsed());
        object.insert(QStringLiteral("memoryTotal"), monitor.memoryTotal());
        object.insert(QStringLiteral("memoryPressure"), monitor.memoryPressure());
        context.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
        return exitSuccess;
    }

    const auto line = [&](const char *label, const QString &value) {
        context.out << QString::fromLatin1(label).leftJustified(11) << value << '\n';
    };
    line("Processor",
         percent(monitor.cpuUsage()) + QStringLiteral(" over the last ")
             + QString::number(monitor.timer()->interval() / 1000) + QStringLiteral(" s (") + percent(sinceBoot)
             + QStringLiteral(" since boot)"));
    line("Memory",
         formatByteCount(monitor.memoryUsed(), ByteCountStyle::memory) + QStringLiteral(" of ")
             + formatByteCount(monitor.memoryTotal(), ByteCountStyle::memory) + QStringLiteral(" used (")
             + percent(monitor.memoryUsage()) + QLatin1Char(')'));
    line("Pressure", monitor.memoryPressure());
    return exitSuccess;
}

} // namespace

Command perfCommand()
{
    return {"perf",
            QStringLiteral("Processor load over one 2-second sampling interval, memory use and memory pressure"),
            {},
            {},
            run};
}

} // namespace nuvrel::cli
