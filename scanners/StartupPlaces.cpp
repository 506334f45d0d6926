#include "scanners/StartupPlaces.h"

namespace nuvrel {

PlaceReading::Result reviewStartupPlaces(const Locations &locations, std::shared_ptr<ProcessRunner> processRunner)
{
    PlaceReading reading(locations, std::move(processRunner));
    readScheduledJobs(reading);
    readShellStartup(reading);
    readSessionStartup(reading);
    readNativeMessagingHosts(reading);
    readDynamicLinker(reading);
    readAccessPlaces(reading);
    readSystemHooks(reading);
    readDeveloperTools(reading);
    return reading.finish();
}

} // namespace nuvrel
