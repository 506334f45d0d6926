#pragma once

#include "app/ExclusionList.h"
#include "cli/Command.h"

namespace nuvrel::cli {

// The settings' exclusion list, which every scan command leaves out.
QList<QByteArray> excludedPaths(const CommandContext &context);

// The findings (or duplicate groups) without the excluded paths.
template<typename List>
List withoutExcluded(const List &found, const CommandContext &context)
{
    return ExclusionList::without(found, excludedPaths(context));
}

} // namespace nuvrel::cli
