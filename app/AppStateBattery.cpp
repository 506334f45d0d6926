#include "app/AppState.h"

namespace nuvrel {

// Placeholder until the battery reading is built: behaves as a computer
// without a battery.
void AppState::refreshBattery()
{
    setBatteryLevel(-1);
}

void AppState::refreshBatteryHealth() { }

} // namespace nuvrel
