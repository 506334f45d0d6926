#include "app/model/DuplicateGroup.h"

#include <algorithm>

namespace nuvrel {

QString rawValue(DuplicateMatchType type)
{
    return type == DuplicateMatchType::exact ? QStringLiteral("Exact Duplicate") : QStringLiteral("Similar Name");
}

QString matchLabel(DuplicateMatchType type)
{
    return type == DuplicateMatchType::exact ? rawValue(type) : QStringLiteral("Similar Name \u2014 contents differ");
}

std::optional<DuplicateMatchType> duplicateMatchTypeFromRaw(const QString &raw)
{
    for (auto type : {DuplicateMatchType::exact, DuplicateMatchType::similarName}) {
        if (rawValue(type) == raw)
            return type;
    }
    return std::nullopt;
}

qint64 DuplicateGroup::wastedSpace() const
{
    if (matchType != DuplicateMatchType::exact)
        return 0;
    qint64 largest = 0;
    for (const CleanableItem &item : items)
        largest = std::max(largest, item.size);
    return totalSize(items) - largest;
}

} // namespace nuvrel
