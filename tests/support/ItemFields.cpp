/*
 * Compares two lists of findings position by position and builds a readable message naming each
 * field that differs. A difference in count is reported on its own, without any field checks.
 */
#include "ItemFields.h"

namespace nuvrel::test {
namespace {

QString fieldDifference(const CleanableItem &a, const CleanableItem &b)
{
    QStringList fields;
    // Collects the name of each field whose values differ.
    const auto check = [&fields](bool same, const char *name) {
        if (!same)
            fields.append(QString::fromLatin1(name));
    };
    check(a.id == b.id, "id");
    check(a.path == b.path, "path");
    check(a.name == b.name, "name");
    check(a.size == b.size, "size");
    check(a.category == b.category, "category");
    check(a.isSelected == b.isSelected, "isSelected");
    check(a.safetyLevel == b.safetyLevel, "safetyLevel");
    check(a.detail == b.detail, "detail");
    check(a.lastAccessed == b.lastAccessed, "lastAccessed");
    check(a.scanRoot == b.scanRoot, "scanRoot");
    check(a.identity == b.identity, "identity");
    check(a.iconName == b.iconName, "iconName");
    // E.g. with path and size differing, this gives "path, size".
    return fields.join(QStringLiteral(", "));
}

} // namespace

QString itemDifference(const QList<CleanableItem> &actual, const QList<CleanableItem> &expected)
{
    // E.g. "3 items instead of 2".
    if (actual.size() != expected.size())
        return QStringLiteral("%1 items instead of %2").arg(actual.size()).arg(expected.size());
    QStringList differences;
    for (qsizetype i = 0; i < actual.size(); ++i) {
        // Items are paired by index, so the same items in another order show as differences.
        const QString fields = fieldDifference(actual.at(i), expected.at(i));
        if (!fields.isEmpty())
            differences.append(
                QStringLiteral("item %1 (%2): %3").arg(i).arg(QString::fromUtf8(actual.at(i).path), fields));
    }
    return differences.join(QStringLiteral("; "));
}

} // namespace nuvrel::test
