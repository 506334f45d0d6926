#pragma once

#include "platform/DesktopServices.h"
#include "platform/ProcessRunner.h"

#include <memory>

namespace nuvrel {

// The desktop's file browser and URL handler.
class SystemDesktopServices final : public DesktopServices
{
public:
    explicit SystemDesktopServices(std::shared_ptr<ProcessRunner> runner);

    void revealInFileBrowser(const QByteArray &path) override;
    void openUrl(const QUrl &url) override;

private:
    std::shared_ptr<ProcessRunner> m_runner;
};

} // namespace nuvrel
