#include "app/AppState.h"
#include "app/model/ByteCount.h"
#include "cli/Commands.h"
#include "cli/ExcludedPaths.h"
#include "cli/Findings.h"
#include "cli/JsonStream.h"
#include "cli/QuietServices.h"

#include <QCoroTask>

namespace nuvrel::cli {
namespace {

// The findings split by category, categories in order of first appearance
// (junk before large files, each largest first as the scan gives them).
QList<QList<CleanableItem>> byCategory(const QList<CleanableItem> &items)
{
    QList<Category> order;
    QHash<Category, QList<CleanableItem>> groups;
    for (const CleanableItem &item : items) {
        if (!groups.contains(item.category))
            order.append(item.category);
        groups[item.category].append(item);
    }
    QList<QList<CleanableItem>> result;
    for (Category category : order)
        result.append(groups.value(category));
    return result;
}

int run(CommandContext &context, const ParsedArguments &)
{
    // Read-only: without a settings store and a notifier the scan neither
    // records its date nor posts "Smart Scan Complete". No paced pauses.
    PlatformServices services = withoutNotifier(context.services);
    services.preferences.reset();
    AppState state(services);
    state.setPaceScale(0);
    QCoro::waitFor(state.smartCare()->runScan());
    ScanResults results = state.smartCare()->scanState().payload();
    results.items = withoutExcluded(results.items, context);
    results.recountTotals();
    results.message = QStringLiteral("Found %1 items totaling %2")
                          .arg(results.itemCount)
                          .arg(formatByteCount(results.totalSize, ByteCountStyle::file));

    if (context.json) {
        // Keys in QJsonObject's order, as before the output was streamed.
        JsonStream json(context.out);
        json.beginObject();
        json.key(QLatin1StringView("findings"));
        writeFindings(json, results.items);
        json.key(QLatin1StringView("itemCount"));
        json.value(results.itemCount);
        json.key(QLatin1StringView("message"));
        json.value(results.message);
        json.key(QLatin1StringView("totalSize"));
        json.value(results.totalSize);
        json.end();
        return exitSuccess;
    }

    context.out << results.message << '\n';
    for (const QList<CleanableItem> &group : byCategory(results.items)) {
        context.out << '\n'
                    << rawValue(group.first().category) << ": " << group.size()
                    << (group.size() == 1 ? " item, " : " items, ")
                    << formatByteCount(totalSize(group), ByteCountStyle::file) << '\n'
                    << findingsTable(group);
    }
    return exitSuccess;
}

} // namespace

Command smartCareCommand()
{
    return {"smartcare",
            QStringLiteral("The Smart Care scan (junk and files of 100 MB or more), by category; changes nothing"),
            {},
            {},
            run};
}

} // namespace nuvrel::cli
