#include "app/KeepRules.h"

#include "app/PathText.h"
#include "app/ReferenceFolders.h"
#include "app/ExclusionList.h"
#include "platform/FileInfo.h"

#include <array>

namespace nuvrel {
namespace {

const QString kFolderPrefix = QStringLiteral("inside-folder:");

constexpr std::array kAllRules{KeepRule::newest,      KeepRule::oldest,  KeepRule::shortestPath,
                               KeepRule::deepestPath, KeepRule::largest, KeepRule::withoutCopyMarker,
                               KeepRule::insideFolder};

// What the rules compare, worked out once per copy.
struct Facts
{
    bool reference = false;
    std::optional<qint64> modifiedNs;
    qsizetype depth = 0;
    qsizetype length = 0;
    qint64 size = 0;
    bool marked = false;
    bool inside = false;
    QByteArray path;
};

Facts factsOf(const CleanableItem &item, const KeepRules &rules, const QList<QByteArray> &referenceFolders)
{
    Facts facts;
    facts.reference = ReferenceFolders::holds(referenceFolders, item.path);
    if (item.identity)
        facts.modifiedNs = item.identity->modifiedNs;
    facts.depth = item.path.count('/');
    facts.length = item.path.size();
    facts.size = item.size;
    facts.marked = hasCopyMarker(fileName(item.path));
    facts.inside = !rules.folder.isEmpty() && ExclusionList::isWithin(item.path, rules.folder);
    facts.path = item.path;
    return facts;
}

// Negative when a is preferred, positive when b is, 0 when the rule cannot
// tell them apart.
template<typename T>
int preferLess(const T &a, const T &b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

int byTime(const std::optional<qint64> &a, const std::optional<qint64> &b, bool newest)
{
    // A copy whose time is unknown comes after every dated one.
    if (a.has_value() != b.has_value())
        return a ? -1 : 1;
    if (!a)
        return 0;
    return newest ? preferLess(*b, *a) : preferLess(*a, *b);
}

int byRule(KeepRule rule, const Facts &a, const Facts &b)
{
    switch (rule) {
    case KeepRule::newest:
        return byTime(a.modifiedNs, b.modifiedNs, true);
    case KeepRule::oldest:
        return byTime(a.modifiedNs, b.modifiedNs, false);
    case KeepRule::shortestPath:
        if (const int depth = preferLess(a.depth, b.depth))
            return depth;
        return preferLess(a.length, b.length);
    case KeepRule::deepestPath:
        return preferLess(b.depth, a.depth);
    case KeepRule::largest:
        return preferLess(b.size, a.size);
    case KeepRule::withoutCopyMarker:
        return preferLess(a.marked, b.marked);
    case KeepRule::insideFolder:
        return preferLess(b.inside, a.inside);
    }
    return 0;
}

bool preferred(const Facts &a, const Facts &b, const KeepRules &rules)
{
    // A copy in a reference folder stays anyway: it is the one the others
    // are checked against, so every copy outside can go.
    if (a.reference != b.reference)
        return a.reference;
    for (const KeepRule rule : rules.order) {
        if (const int order = byRule(rule, a, b))
            return order < 0;
    }
    return a.path < b.path;
}

} // namespace

KeepRules KeepRules::keepLargest()
{
    return {{KeepRule::largest, KeepRule::withoutCopyMarker, KeepRule::shortestPath}, {}};
}

QString KeepRules::name(KeepRule rule)
{
    switch (rule) {
    case KeepRule::newest:
        return QStringLiteral("newest");
    case KeepRule::oldest:
        return QStringLiteral("oldest");
    case KeepRule::shortestPath:
        return QStringLiteral("shortest-path");
    case KeepRule::deepestPath:
        return QStringLiteral("deepest-path");
    case KeepRule::largest:
        return QStringLiteral("largest");
    case KeepRule::withoutCopyMarker:
        return QStringLiteral("no-copy-marker");
    case KeepRule::insideFolder:
        break;
    }
    return QStringLiteral("inside-folder");
}

std::optional<KeepRule> KeepRules::fromName(QStringView name)
{
    for (const KeepRule rule : kAllRules) {
        if (KeepRules::name(rule) == name)
            return rule;
    }
    return std::nullopt;
}

QStringList KeepRules::names()
{
    QStringList list;
    for (const KeepRule rule : kAllRules)
        list.append(name(rule));
    return list;
}

std::optional<QList<KeepRule>> KeepRules::parseList(const QString &list, QString &error)
{
    QList<KeepRule> rules;
    for (const QString &part : list.split(u',')) {
        const QString word = part.trimmed();
        const std::optional<KeepRule> rule = fromName(word);
        if (!rule) {
            error = QStringLiteral("unknown keep rule \"%1\"; the rules are %2").arg(word, names().join(u", "));
            return std::nullopt;
        }
        if (rules.contains(*rule)) {
            error = QStringLiteral("the keep rule \"%1\" is given twice").arg(word);
            return std::nullopt;
        }
        rules.append(*rule);
    }
    return rules;
}

QStringList KeepRules::stored() const
{
    QStringList list;
    for (const KeepRule rule : order)
        list.append(rule == KeepRule::insideFolder ? kFolderPrefix + pathText(folder) : name(rule));
    return list;
}

KeepRules KeepRules::fromStored(const QStringList &stored)
{
    KeepRules rules;
    for (const QString &entry : stored) {
        std::optional<KeepRule> rule = fromName(entry);
        if (entry.startsWith(kFolderPrefix)) {
            rules.folder = pathFromText(entry.mid(kFolderPrefix.size()));
            rule = rules.folder.startsWith('/') ? std::optional(KeepRule::insideFolder) : std::nullopt;
        }
        if (rule && !rules.order.contains(*rule))
            rules.order.append(*rule);
    }
    if (!rules.order.contains(KeepRule::insideFolder))
        rules.folder.clear();
    return rules;
}

qsizetype keeperIndex(const QList<CleanableItem> &items, const KeepRules &rules,
                      const QList<QByteArray> &referenceFolders)
{
    qsizetype best = -1;
    Facts bestFacts;
    for (qsizetype i = 0; i < items.size(); ++i) {
        Facts facts = factsOf(items[i], rules, referenceFolders);
        if (best < 0 || preferred(facts, bestFacts, rules)) {
            best = i;
            bestFacts = std::move(facts);
        }
    }
    return best;
}

void selectByRules(DuplicateGroup &group, const KeepRules &rules, const QList<QByteArray> &referenceFolders)
{
    if (group.matchType != DuplicateMatchType::exact)
        return;
    const qsizetype kept = keeperIndex(group.items, rules, referenceFolders);
    for (qsizetype i = 0; i < group.items.size(); ++i)
        group.items[i].isSelected = i != kept && !ReferenceFolders::holds(referenceFolders, group.items[i].path);
}

} // namespace nuvrel
