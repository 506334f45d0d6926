#pragma once

#include "app/model/CleanableItem.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvrel {

enum class DuplicateMatchType { exact, similarName };

QString rawValue(DuplicateMatchType type);
// As a group's label says it: "Exact Duplicate", or "Similar Name — contents
// differ", since a similar name promises nothing about the content.
QString matchLabel(DuplicateMatchType type);
std::optional<DuplicateMatchType> duplicateMatchTypeFromRaw(const QString &raw);

struct DuplicateGroup
{
    // "hash:<digest>" for an exact group, "name:<normalised name>" otherwise.
    QString id;
    QList<CleanableItem> items;
    DuplicateMatchType matchType = DuplicateMatchType::exact;

    // What removing all but the largest copy would free. (Which copy stays
    // is for the keep rules to say: KeepRules.h.) Nothing for a
    // similar-name group: its files are not copies of one another.
    qint64 wastedSpace() const;

    friend bool operator==(const DuplicateGroup &, const DuplicateGroup &) = default;
};

} // namespace nuvrel

Q_DECLARE_METATYPE(nuvrel::DuplicateGroup)
