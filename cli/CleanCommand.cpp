#include "app/model/ByteCount.h"
#include "cli/Commands.h"
#include "cli/Findings.h"
#include "cli/TextTable.h"
#include "platform/FileInfo.h"
#include "platform/FileRemoval.h"
#include "scanners/CacheScanner.h"

#include <QJsonDocument>
#include <QSet>

namespace nuvrel::cli {
namespace {

// "cache,logs" → those categories; a UsageError for an unknown name.
QSet<Category> parseCategories(const QByteArray &list)
{
    QSet<Category> categories;
    for (const QByteArray &name : list.split(',')) {
        const std::optional<Category> category = categoryFromCaseName(QString::fromUtf8(name.trimmed()));
        if (!category)
            throw UsageError(QStringLiteral("--category: unknown category \"%1\"").arg(QString::fromUtf8(name)));
        categories.insert(*category);
    }
    return categories;
}

QList<CleanableItem> chosenItems(const QList<CleanableItem> &found, const std::optional<QByteArray> &categoryList)
{
    const QSet<Category> categories = categoryList ? parseCategories(*categoryList) : QSet<Category>();
    QList<CleanableItem> chosen;
    for (const CleanableItem &item : found) {
        if (categoryList ? categories.contains(item.category) : item.isSelected)
            chosen.append(item);
    }
    return chosen;
}

struct Failure
{
    CleanableItem item;
    QString reason;
};

int run(CommandContext &context, const ParsedArguments &arguments)
{
    const QList<CleanableItem> chosen =
        chosenItems(CacheScanner(context.services).scanJunk(), arguments.value("--category"));
    const QString total = formatByteCount(totalSize(chosen), ByteCountStyle::file);

    if (!arguments.isSet("--yes")) {
        if (context.json) {
            QJsonObject object;
            object.insert(QStringLiteral("wouldDelete"), findingsToJson(chosen));
            object.insert(QStringLiteral("totalSize"), totalSize(chosen));
            context.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
            return exitSuccess;
        }
        context.out << findingsTable(chosen) << '\n'
                    << "Would delete " << chosen.size() << " items totaling " << total
                    << " permanently. Run again with --yes to delete them.\n";
        return exitSuccess;
    }

    // Junk is regenerable: deleted outright, as Cleanup does. Freed counts
    // what was really unlinked, also from an item that could only be emptied
    // in part.
    qint64 freed = 0;
    QList<CleanableItem> removed;
    QList<Failure> failures;
    for (const CleanableItem &item : chosen) {
        const RemovalResult result = deletePermanently(item.path);
        freed += result.bytesRemoved;
        if (result.ok) {
            removed.append(item);
        } else {
            failures.append({item, result.error});
        }
    }

    if (context.json) {
        QJsonArray failed;
        for (const Failure &failure : failures) {
            QJsonObject object = findingToJson(failure.item);
            object.insert(QStringLiteral("error"), failure.reason);
            failed.append(object);
        }
        QJsonObject object;
        object.insert(QStringLiteral("deleted"), findingsToJson(removed));
        object.insert(QStringLiteral("freed"), freed);
        object.insert(QStringLiteral("failed"), failed);
        context.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
    } else {
        context.out << "Freed " << formatByteCount(freed, ByteCountStyle::file) << " (" << removed.size() << " of "
                    << chosen.size() << " items)\n";
        for (const Failure &failure : failures)
            context.out << "Failed: " << terminalText(QByteArrayView(failure.item.path)) << ": " << failure.reason
                        << '\n';
    }
    return failures.isEmpty() ? exitSuccess : exitFailure;
}

} // namespace

Command cleanCommand()
{
    return {"clean",
            QStringLiteral("Deletes junk permanently: the findings of the given categories, or those ticked by "
                           "default; without --yes only lists them"),
            {{"--category", "NAME,...",
              QStringLiteral("junk categories by case name (cache, logs, temp, developerCache, …)")},
             {"--yes", "", QStringLiteral("really delete; without it nothing is changed")}},
            {},
            run};
}

} // namespace nuvrel::cli
