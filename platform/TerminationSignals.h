#pragma once

namespace nuvrel {

// Makes SIGTERM, SIGINT and SIGHUP end the event loop, so the application
// leaves the way it does when the user quits (settings written, windows
// closed) instead of dying mid-write. Call once, after the application
// object exists.
void quitOnTerminationSignals();

} // namespace nuvrel
