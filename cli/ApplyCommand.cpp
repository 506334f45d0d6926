#include "app/PlanGuard.h"
#include "app/model/ByteCount.h"
#include "cli/Commands.h"
#include "cli/PlanFiles.h"
#include "cli/TextTable.h"
#include "platform/BoundedFileRead.h"
#include "platform/FileInfo.h"

#include <QJsonDocument>

namespace nuvrel::cli {
namespace {

// A plan of a million entries stays well below this.
constexpr qint64 kPlanFileCap = 512LL * 1024 * 1024;

RemovalPlan readPlan(const QByteArray &file)
{
    const std::optional<QByteArray> content = readRegularFile(file, kPlanFileCap);
    if (!content)
        throw UsageError(QStringLiteral("cannot read the plan file %1").arg(terminalPath(file)));
    QString error;
    std::optional<RemovalPlan> plan = planFromJson(*content, error);
    if (!plan)
        throw UsageError(QStringLiteral("%1: %2").arg(terminalPath(file), error));
    return *plan;
}

void listPlan(CommandContext &context, const RemovalPlan &plan)
{
    if (context.json) {
        context.out << QJsonDocument(planToJson(plan)).toJson(QJsonDocument::Indented);
        return;
    }
    using Align = TextTable::Align;
    TextTable table({QStringLiteral("Action"), QStringLiteral("Size"), QStringLiteral("Path")},
                    {Align::left, Align::right, Align::left});
    for (const PlanEntry &entry : plan.entries) {
        table.addRow({actionName(entry.action), formatByteCount(entry.size, ByteCountStyle::file), entry.path});
    }
    context.out << table.render() << '\n'
                << "Would act on " << plan.entries.size() << " items totaling "
                << formatByteCount(plan.totalSize(), ByteCountStyle::file)
                << ". Run again with --yes to carry out the plan.\n";
}

int run(CommandContext &context, const ParsedArguments &arguments)
{
    if (arguments.positionals().size() != 1)
        throw UsageError(QStringLiteral("give exactly one plan file"));
    const RemovalPlan plan = readPlan(arguments.positionals().first());
    // A plan names where each entry was found, but it may not choose where
    // Nuvrel acts: a root none of its scans starts from refuses the plan.
    // (The exclusions and reference folders in force are the executor's.)
    if (const std::optional<QString> foreign = foreignScanRoot(plan, context.services.locations))
        throw UsageError(QStringLiteral("%1: refused, nothing was changed: %2")
                             .arg(terminalPath(arguments.positionals().first()), *foreign));
    if (!arguments.isSet("--yes")) {
        listPlan(context, plan);
        return exitSuccess;
    }
    bool stop = false;
    const std::optional<PlanReport> report = runRecordedPlan(context, plan, QStringLiteral("nuvrel-cli apply"), stop);
    if (!report)
        return exitFailure;
    const int status = reportPlanRun(context, *report);
    if (!stop)
        return status;
    context.err << "nuvrel-cli apply: stopped; " << report->notStarted.size() << " items not started, left untouched\n";
    return exitStopped;
}

} // namespace

Command applyCommand()
{
    return {"apply",
            QStringLiteral("Carries out a plan written with --plan-out, exactly and nothing else: each item is "
                           "checked again and skipped when it changed since the scan; without --yes only lists it"),
            {{"--yes", "", QStringLiteral("really carry out the plan; without it nothing is changed")}},
            "FILE",
            run};
}

} // namespace nuvrel::cli
