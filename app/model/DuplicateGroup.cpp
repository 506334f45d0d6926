#include "app/model/DuplicateGroup.h"

#include <algorithm>

namespace nuvrel {

QString rawValue(DuplicateMatchType type)
{
    return type == DuplicateMatchType::exact ? QStringLiteral("Exact Duplicate") : QStringLiteral("Similar Name");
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
    if (items.isEmpty())
        return 0;
    const qint64 largest =
        std::max_element(items.cbegin(), items.cend(), [](const auto &a, const auto &b) { return a.size < b.size; })
            ->size;
    return totalSize(items) - largest;
}

} // namespace nuvrel
