#include "cli/QuietServices.h"

namespace nuvrel::cli {

PlatformServices withoutNotifier(PlatformServices services)
{
    services.notifier.reset();
    return services;
}

} // namespace nuvrel::cli
