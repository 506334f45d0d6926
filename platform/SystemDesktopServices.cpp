#include "platform/SystemDesktopServices.h"

namespace nuvrel {

// Placeholder until the desktop services land: does nothing, as when no file
// browser or URL handler is installed.
SystemDesktopServices::SystemDesktopServices(std::shared_ptr<ProcessRunner> runner) : m_runner(std::move(runner)) { }

void SystemDesktopServices::revealInFileBrowser(const QByteArray &) { }

void SystemDesktopServices::openUrl(const QUrl &) { }

} // namespace nuvrel
