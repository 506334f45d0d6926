#pragma once

#include "app/model/CleanableItem.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvrel {

enum class DuplicateMatchType { exact, similarName };

QString rawValue(DuplicateMatchType type);
std::optional<DuplicateMatchType> duplicateMatchTypeFromRaw(const QString &raw);

struct DuplicateGroup
{
    // "hash:<digest>" for an exact group, "name:<normalised name>" otherwise.
    QString id;
    QList<CleanableItem> items;
    DuplicateMatchType matchType = DuplicateMatchType::exact;

    // What removing all but one copy would free.
    qint64 wastedSpace() const;
    // The first of the items of the largest size: the copy worth keeping.
    // -1 when the group is empty.
    qsizetype largestIndex() const;
    // Unticks the copy at largestIndex and ticks every other one.
    void keepLargest();

    friend bool operator==(const DuplicateGroup &, const DuplicateGroup &) = default;
};

} // namespace nuvrel

Q_DECLARE_METATYPE(nuvrel::DuplicateGroup)
