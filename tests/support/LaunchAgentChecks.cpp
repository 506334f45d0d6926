/*
 * Lists finding names and checks one launch-agent finding with QtTest macros, which return from
 * this helper when a check fails.
 */
#include "support/LaunchAgentChecks.h"

#include <QtTest>

namespace nuvrel::testing {

QStringList itemNames(const QList<CleanableItem> &items)
{
    QStringList result;
    for (const CleanableItem &item : items)
        result << item.name;
    return result;
}

void compareLaunchAgentFinding(const QList<CleanableItem> &items, const QByteArray &path, const QString &name,
                               SafetyLevel level, const QString &detail)
{
    if (name.isEmpty()) {
        // On failure the message lists the names of the unexpected items.
        QVERIFY2(items.isEmpty(), qPrintable(itemNames(items).join(", ")));
        return;
    }
    // Checking the count first means items.first() below is reached only with exactly one item.
    QCOMPARE(items.size(), 1);
    const CleanableItem &item = items.first();
    QCOMPARE(item.path, path);
    QCOMPARE(item.name, name);
    QCOMPARE(item.category, Category::launchAgent);
    QCOMPARE(item.safetyLevel, level);
    QCOMPARE(item.detail, detail);
    QCOMPARE(item.size, 0);
    QVERIFY(!item.isSelected);
    QVERIFY(!item.lastAccessed);
}

} // namespace nuvrel::testing
