#pragma once

#include <QByteArray>
#include <QUrl>

namespace nuvrel {

// The desktop's file browser and URL handler. Calls return at once;
// failures are ignored.
class DesktopServices
{
public:
    virtual ~DesktopServices() = default;
    virtual void revealInFileBrowser(const QByteArray &path) = 0;
    virtual void openUrl(const QUrl &url) = 0;
};

} // namespace nuvrel
