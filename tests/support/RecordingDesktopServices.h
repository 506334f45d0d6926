#pragma once

#include "platform/DesktopServices.h"

#include <QList>

namespace nuvrel {

// Keeps every reveal and every URL instead of acting on them.
class RecordingDesktopServices final : public DesktopServices
{
public:
    void revealInFileBrowser(const QByteArray &path) override { m_revealed.append(path); }
    void openUrl(const QUrl &url) override { m_openedUrls.append(url); }

    const QList<QByteArray> &revealed() const { return m_revealed; }
    const QList<QUrl> &openedUrls() const { return m_openedUrls; }

private:
    QList<QByteArray> m_revealed;
    QList<QUrl> m_openedUrls;
};

} // namespace nuvrel
