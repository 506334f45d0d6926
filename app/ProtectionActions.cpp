#include "app/ProtectionActions.h"
#include "app/AppState.h"
#include "platform/ExecutableLookup.h"
#include "platform/SoftwareUpdater.h"

namespace nuvrel {

ProtectionActions::ProtectionActions(AppState &app, ProtectionState &protection)
    : QObject(&protection), m_app(app), m_protection(protection)
{}

void ProtectionActions::trash(const QString &id)
{
    if (const std::optional<CleanableItem> finding = m_protection.findings()->item(id))
        m_protection.trashItem(*finding);
}

void ProtectionActions::ignore(const QString &id)
{
    if (const std::optional<CleanableItem> finding = m_protection.findings()->item(id))
        m_protection.ignoreItem(*finding);
}

void ProtectionActions::openBrowserExtensionSettings(const QString &browser)
{
    const QString name = browser.toLower();
    QList<QByteArray> programs;
    QByteArray page;
    if (name == QLatin1String("chrome")) {
        programs = {"google-chrome", "google-chrome-stable", "chromium", "chromium-browser"};
        page = "chrome://extensions";
    } else if (name == QLatin1String("chromium")) {
        programs = {"chromium", "chromium-browser"};
        page = "chrome://extensions";
    } else if (name == QLatin1String("firefox")) {
        programs = {"firefox", "firefox-esr"};
        page = "about:addons";
    } else {
        // Safari and anything else: there is nothing to open here.
        return;
    }
    const QByteArray program = findExecutable(programs, m_app.services().locations);
    if (!program.isEmpty())
        m_app.services().processRunner->startDetached(program, {page});
}

bool ProtectionActions::canOpenSoftwareUpdate() const
{
    return softwareUpdater(m_app.services().locations).has_value();
}

void ProtectionActions::openSoftwareUpdate()
{
    const std::optional<SoftwareUpdater> updater = softwareUpdater(m_app.services().locations);
    if (updater && m_app.services().processRunner)
        m_app.services().processRunner->startDetached(updater->program, updater->arguments);
}

} // namespace nuvrel
