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
    const qsizetype largest = largestIndex();
    return largest < 0 ? 0 : totalSize(items) - items.at(largest).size;
}

qsizetype DuplicateGroup::largestIndex() const
{
    if (items.isEmpty())
        return -1;
    // max_element keeps the first of equal elements.
    return std::max_element(items.cbegin(), items.cend(), [](const auto &a, const auto &b) { return a.size < b.size; })
        - items.cbegin();
}

void DuplicateGroup::keepLargest()
{
    const qsizetype kept = largestIndex();
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i].isSelected = i != kept;
}

} // namespace nuvrel
