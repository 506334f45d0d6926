#include "cli/ExcludedPaths.h"

namespace nuvrel::cli {

QList<QByteArray> excludedPaths(const CommandContext &context)
{
    return context.services.preferences ? ExclusionList::paths(*context.services.preferences) : QList<QByteArray>();
}

} // namespace nuvrel::cli
