#pragma once

#include "platform/DesktopServices.h"
#include "platform/ProcessRunner.h"

#include <memory>

namespace nuvrel {

// The desktop's own file browser (org.freedesktop.FileManager1 on the
// session bus) and URL handler (xdg-open).
class SystemDesktopServices final : public DesktopServices
{
public:
    explicit SystemDesktopServices(std::shared_ptr<ProcessRunner> runner);

    // Asks the file browser to show the item selected; without one on the
    // bus, opens the item's folder instead. Needs the caller's event loop.
    void revealInFileBrowser(const QByteArray &path) override;
    void openUrl(const QUrl &url) override;

private:
    std::shared_ptr<ProcessRunner> m_runner;
};

// A file URL for a path of raw bytes: every byte that is not plainly safe
// is percent-encoded, so any file name survives the trip.
QString fileUrlFor(const QByteArray &path);

} // namespace nuvrel
