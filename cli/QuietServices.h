#pragma once

#include "platform/PlatformServices.h"

namespace nuvrel::cli {

// The services without a notifier, for commands that build the app's state
// only to report from it: with one, building the state would ask for
// notification permission and could post.
PlatformServices withoutNotifier(PlatformServices services);

} // namespace nuvrel::cli
